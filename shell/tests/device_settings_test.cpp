// Device preferences: reading the file key by key, saving through a temporary file, the buses.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/audio/audio_mixer.h"
#include "engine/io/config_file.h"
#include "engine/io/files.h"
#include "services/tests/support/temp_folder.h"
#include "shell/device_settings.h"

namespace vaq::shell {
namespace {

using vaq::engine::Files;

// The values are static and outlive any one settings object, so they are reset before each test.
// Otherwise a change made in one test would show in the next.
class DeviceSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { device_settings::reset_values(); }
  std::string path() const { return folder.file(device_settings::FILE_NAME); }
  void write(const std::string& text) { ASSERT_EQ(Files::write(path(), text), ""); }

  vaq::services::testing::temp_folder folder;
};

TEST_F(DeviceSettingsTest, AMissingOrUnreadableFileGivesTheDefaults) {
  device_settings settings(path(), nullptr);
  settings.load_settings();
  EXPECT_EQ(device_settings::values(), device_settings::DEFAULTS());
  write("this is [not a config file\n");
  settings.load_settings();
  EXPECT_EQ(device_settings::values(), device_settings::DEFAULTS());
}

// Numbers out of range are clamped, so master=2 reads as 1.0 and music=-3 as 0.0, whereas a value
// of the wrong type such as master="loud" leaves the default 0.8.
TEST_F(DeviceSettingsTest, EachKeyIsReadOnItsOwnAndAWrongValueKeepsItsDefault) {
  struct Case {
    const char* line;
    const char* key;
    Json expected;
  } cases[] = {
      {"master=1", "master", 1.0},          {"master=2", "master", 1.0},     {"master=\"loud\"", "master", 0.8},
      {"music=-3", "music", 0.0},           {"sfx=0.25", "sfx", 0.25},       {"motion=1", "motion", true},
      {"mute=true", "mute", true},          {"foil=\"no\"", "foil", true},   {"email=7", "email", ""},
  };
  device_settings settings(path(), nullptr);
  for (const auto& c : cases) {
    // The notification line comes after the one under test, so a bad value must not stop the
    // reading of later keys.
    write(std::string("[device]\n") + c.line + "\nnotification=0.1\n");
    settings.load_settings();
    EXPECT_EQ(device_settings::values()[c.key], c.expected) << c.line;
    EXPECT_DOUBLE_EQ(device_settings::value_real("notification"), 0.1) << "other keys still read: " << c.line;
  }
}

TEST_F(DeviceSettingsTest, AnAddressIsOnlyKeptWhileRememberIsOn) {
  write("[device]\nremember=false\nemail=\"a@b.c\"\n");
  device_settings settings(path(), nullptr);
  settings.load_settings();
  EXPECT_EQ(device_settings::value_text("email"), "");

  // Remember is turned on first, since an address is dropped while it is off. Turning it off again
  // must erase the stored address too, which is why the file itself is read below.
  ASSERT_EQ(settings.change("remember", true), "");
  ASSERT_EQ(settings.change("email", "p@q.r"), "");
  ASSERT_EQ(settings.change("remember", false), "");
  vaq::engine::ConfigFile file;
  ASSERT_EQ(file.load(path()), "");
  EXPECT_EQ(file.get("device", "email"), Json(""));
}

TEST_F(DeviceSettingsTest, ChangesRoundTripThroughTheFileWithAllThirteenKeys) {
  device_settings settings(path(), nullptr);
  settings.load_settings();
  ASSERT_EQ(settings.change("master", 1), "");
  ASSERT_EQ(settings.change("reduced", true), "");
  ASSERT_EQ(settings.change("remember", true), "");
  ASSERT_EQ(settings.change("email", "me@vaq.test"), "");
  // An unknown key is refused and must not reach the file, where the count below would show it.
  EXPECT_EQ(settings.change("volume", 1), device_settings::UNKNOWN_KEY);
  vaq::engine::ConfigFile file;
  ASSERT_EQ(file.load(path()), "");
  // Four keys were changed, yet the whole record is written.
  EXPECT_EQ(file.keys("device").size(), 13u);
  EXPECT_FALSE(Files::exists(path() + ".tmp"));

  const Json written = device_settings::values();
  // Clears the static values, so that the equality below can come only from the file.
  device_settings::reset_values();
  settings.load_settings();
  EXPECT_EQ(device_settings::values(), written);
  EXPECT_DOUBLE_EQ(device_settings::value_real("master"), 1.0);
  EXPECT_TRUE(device_settings::reduced());
}

TEST_F(DeviceSettingsTest, AFailedSaveKeepsTheRecordAndTheFile) {
  // The parent folder does not exist, so the save fails and the change has to be taken back in
  // memory as well.
  device_settings settings(folder.file("missing-folder/device_settings.cfg"), nullptr);
  settings.load_settings();
  EXPECT_EQ(settings.change("mute", true), device_settings::SAVE_ERROR);
  EXPECT_FALSE(device_settings::value_bool("mute"));
}

TEST_F(DeviceSettingsTest, ReducedFollowsMotionAndReduced) {
  device_settings settings(path(), nullptr);
  EXPECT_FALSE(device_settings::reduced());
  ASSERT_EQ(settings.change("motion", false), "");
  EXPECT_TRUE(device_settings::reduced());
}

TEST_F(DeviceSettingsTest, BusesTakeTheLevelsAndMutes) {
  vaq::engine::AudioMixer mixer;
  device_settings settings(path(), &mixer);
  settings.load_settings();
  settings.apply();
  // A level becomes 20·log10(level) decibels: 0.8 gives -1.938, 0.5 gives -6.02 and 0.7 gives
  // -3.098.
  EXPECT_NEAR(mixer.bus_volume_db("Master"), -1.938, 0.01);
  EXPECT_NEAR(mixer.bus_volume_db("Music"), -6.02, 0.01);
  EXPECT_NEAR(mixer.bus_volume_db("SFX"), -3.098, 0.01);
  EXPECT_EQ(mixer.bus_send("Notification"), "Master");

  // Zero has no finite decibel value, so the bus is muted instead. The tiny level after it would
  // give about -86 dB; it is held at -80 and stays unmuted.
  ASSERT_EQ(settings.change("music", 0), "");
  EXPECT_TRUE(mixer.bus_mute("Music"));
  ASSERT_EQ(settings.change("music", 0.00005), "");
  EXPECT_FALSE(mixer.bus_mute("Music"));
  EXPECT_NEAR(mixer.bus_volume_db("Music"), -80.0, 1e-9);

  settings.set_unfocused(true);
  EXPECT_TRUE(mixer.bus_mute("Master"));
  settings.set_unfocused(false);
  EXPECT_FALSE(mixer.bus_mute("Master"));
  // The player's own mute must outlast a suspend and resume: lifting one reason for silence may
  // not lift the others.
  ASSERT_EQ(settings.change("mute", true), "");
  settings.set_suspended(true);
  settings.set_suspended(false);
  EXPECT_TRUE(mixer.bus_mute("Master"));
}

}  // namespace
}  // namespace vaq::shell
