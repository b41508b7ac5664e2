/*
 * Supplies the fixed texts that identify the engine and a table of third-party notices. The
 * notices start as string constants, which make_components() copies into rows. components() builds
 * that table on its first call and hands out the same one afterwards. components_text() walks it
 * in order and joins the rows into one string, so a new row shows up there without further
 * changes.
 */
#include "engine/platform/engine_info.h"

namespace vaq::engine {
namespace {

// Shared by the rows marked Zlib, so an edit here changes the notice of each of them. The compiler
// joins the adjacent literals with nothing in between, which is why each piece but the last ends
// in a space; drop one and two words run together.
const char* kZlib =
    "This software is provided 'as-is', without any express or implied warranty. In no event will the "
    "authors be held liable for any damages arising from the use of this software. Permission is granted "
    "to anyone to use this software for any purpose, including commercial applications, and to alter it "
    "and redistribute it freely, subject to the following restrictions: 1. The origin of this software "
    "must not be misrepresented; you must not claim that you wrote the original software. 2. Altered "
    "source versions must be plainly marked as such, and must not be misrepresented as being the original "
    "software. 3. This notice may not be removed or altered from any source distribution.";

// Shared by several rows. The inner quotation marks are escaped because the text itself quotes
// words.
const char* kMit =
    "Permission is hereby granted, free of charge, to any person obtaining a copy of this software and "
    "associated documentation files (the \"Software\"), to deal in the Software without restriction, "
    "including without limitation the rights to use, copy, modify, merge, publish, distribute, sublicense, "
    "and/or sell copies of the Software, and to permit persons to whom the Software is furnished to do so, "
    "subject to the following conditions: The above copyright notice and this permission notice shall be "
    "included in all copies or substantial portions of the Software. THE SOFTWARE IS PROVIDED \"AS IS\", "
    "WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED.";

// Used by one row but kept up here with the other long notices, so the table below stays readable.
const char* kBoost =
    "Boost Software License - Version 1.0. Permission is hereby granted, free of charge, to any person or "
    "organization obtaining a copy of the software and accompanying documentation covered by this license "
    "to use, reproduce, display, distribute, execute, and transmit the Software, and to prepare derivative "
    "works of the Software, subject to the conditions of the license. THE SOFTWARE IS PROVIDED \"AS IS\", "
    "WITHOUT WARRANTY OF ANY KIND.";

const char* kApache =
    "Licensed under the Apache License, Version 2.0. You may obtain a copy of the License at "
    "https://www.apache.org/licenses/LICENSE-2.0. Unless required by applicable law or agreed to in "
    "writing, software distributed under the License is distributed on an \"AS IS\" BASIS, WITHOUT "
    "WARRANTIES OR CONDITIONS OF ANY KIND.";

const char* kBsd3 =
    "Redistribution and use in source and binary forms, with or without modification, are permitted "
    "provided that the conditions of the BSD 3-clause licence are met: retain the copyright notice, this "
    "list of conditions and the disclaimer; reproduce them in the documentation of binary forms; do not "
    "use the names of the contributors to endorse derived products without permission. THIS SOFTWARE IS "
    "PROVIDED \"AS IS\" WITHOUT ANY WARRANTY.";

std::vector<ComponentLicence> make_components() {
  // Short notices used by a single row are written in place; the longer or shared ones are the
  // constants above.
  return {
      {"SDL2 — Copyright (C) 1997-2023 Sam Lantinga", "Zlib", kZlib},
      {"SDL2_image — Copyright (C) 1997-2023 Sam Lantinga", "Zlib", kZlib},
      {"libcurl — Copyright (C) Daniel Stenberg and contributors", "curl",
       "Permission to use, copy, modify, and distribute this software for any purpose with or without fee is "
       "hereby granted, provided that the above copyright notice and this permission notice appear in all "
       "copies. THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND."},
      {"Boost (Asio, Beast) — Copyright the Boost authors", "BSL-1.0", kBoost},
      {"OpenSSL — Copyright (c) 1998-2023 The OpenSSL Project Authors", "Apache-2.0", kApache},
      {"libsodium — Copyright (c) 2013-2023 Frank Denis", "ISC",
       "Permission to use, copy, modify, and/or distribute this software for any purpose with or without fee "
       "is hereby granted, provided that the above copyright notice and this permission notice appear in all "
       "copies. THE SOFTWARE IS PROVIDED \"AS IS\" AND THE AUTHOR DISCLAIMS ALL WARRANTIES."},
      {"nlohmann/json — Copyright (c) 2013-2022 Niels Lohmann", "MIT", kMit},
      {"stb_vorbis — Sean Barrett", "MIT OR Unlicense", kMit},
      {"FreeType — Copyright (C) 1996-2023 The FreeType Project", "FTL",
       "Portions of this software are copyright (C) The FreeType Project (www.freetype.org). All rights "
       "reserved. Used under the FreeType Project License."},
      {"HarfBuzz — Copyright the HarfBuzz authors", "MIT-Modern-Variant", kMit},
      {"Fontconfig — Copyright (C) 2000-2007 Keith Packard and others", "HPND-sell-variant", kMit},
      {"libunibreak — Copyright (C) 2008-2022 Wu Yongwei and others", "Zlib", kZlib},
      {"libpng — Copyright (c) 1995-2022 The PNG Reference Library Authors", "libpng-2.0",
       "Permission is hereby granted to use, copy, modify, and distribute this software, or portions hereof, "
       "for any purpose, without fee, subject to the conditions of the PNG Reference Library License."},
      {"libjpeg-turbo — Copyright (C) the libjpeg-turbo Project and the Independent JPEG Group", "IJG AND BSD-3-Clause",
       kBsd3},
      {"libwebp — Copyright (c) 2010, Google Inc.", "BSD-3-Clause", kBsd3},
      {"zlib — Copyright (C) 1995-2022 Jean-loup Gailly and Mark Adler", "Zlib", kZlib},
      {"Noto fonts — Copyright Google LLC", "OFL-1.1",
       "Licensed under the SIL Open Font License, Version 1.1 (https://openfontlicense.org)."},
  };
}

}  // namespace

std::string EngineInfo::name() { return "VaqCard Engine"; }

std::string EngineInfo::version() { return "0.1.0"; }

// Covers the engine layer itself. It is not a row of the table, so components_text() does not
// contain it and a page that wants both has to ask for both.
std::string EngineInfo::licence_text() {
  return "VaqCard Engine — the 2D engine layer written for VaqCard (node tree, controls, renderer, text, audio, "
         "network and platform services). Copyright (c) the VaqCard developers.";
}

// The reference stays valid until the program's static objects are destroyed, so callers may keep
// it instead of copying the table.
const std::vector<ComponentLicence>& EngineInfo::components() {
  // Built on the first call, and only once even if several threads arrive together. The constants
  // it reads are plain pointers to literals, set before any code runs, so a call during static
  // initialisation works too.
  static const std::vector<ComponentLicence> all = make_components();
  return all;
}

// Builds a new string on every call, so a caller that redraws often should keep the result.
std::string EngineInfo::components_text() {
  std::string out;
  for (const auto& c : components()) {
    // The blank line goes before each row except the first, so the text neither starts nor ends
    // with a break.
    if (!out.empty()) out += "\n\n";
    // A row {"A", "Zlib", "notice"} becomes "A (Zlib)", a line break, then "notice".
    out += c.component + " (" + c.licence + ")\n" + c.text;
  }
  return out;
}

}  // namespace vaq::engine
