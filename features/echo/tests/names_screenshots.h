#pragma once
// The name pages' pictures in a landscape and a portrait window: taken once the page has come to
// rest and compared with the committed golden pictures (VAQ_UPDATE_GOLDEN=1 rewrites them).
#include <gtest/gtest.h>

#include <string>

#include "features/echo/tests/names_rig.h"
#include "ui/kit/tests/support/golden.h"

namespace vaq::features::testing {

class NamesScreenshots : public ::testing::TestWithParam<Vec2> {
 protected:
  // The golden picture "<page>_<landscape|portrait>_<shot>".
  void shoot(names_player& p, const std::string& status, const std::string& page, const std::string& shot) {
    p.settle();
    p.shell().set_status(status);
    p.shell()._render();
    ASSERT_TRUE(p.rig->step_until([&] { return vaq::ui::testing::settled_picture(*p.shell().view("name_view")); }));
    const std::string family = GetParam().x > GetParam().y ? "landscape" : "portrait";
    vaq::ui::testing::expect_matches_golden(p.driver(), "features/echo/tests/golden", page + "_" + family + "_" + shot);
  }
};

}  // namespace vaq::features::testing
