// A settings folder of a test's own for the programs it starts (XDG_CONFIG_HOME), holding the
// given settings lines; removed with the object.
#pragma once

#include <string>

class SettingsFolder {
  public:
    explicit SettingsFolder(const std::string& lines);
    ~SettingsFolder();
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;

    // The variable that points a program at it.
    std::string env() const { return "XDG_CONFIG_HOME=" + folder_; }

  private:
    std::string folder_;
};
