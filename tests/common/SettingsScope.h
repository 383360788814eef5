#pragma once

#include "platform/sysutils/SysUtils.h"

// Sets the process's number format settings for one test and puts the previous ones back.
class TSettingsScope {
public:
    explicit TSettingsScope(const TFormatSettings& Settings) : saved_(FormatSettings()) { SetFormatSettings(Settings); }
    TSettingsScope(const TSettingsScope&) = delete;
    TSettingsScope& operator=(const TSettingsScope&) = delete;
    ~TSettingsScope() { SetFormatSettings(saved_); }

private:
    TFormatSettings saved_;
};

inline const TFormatSettings Brazilian{",", "."};
inline const TFormatSettings American{".", ","};
