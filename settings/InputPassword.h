// InputPassword: the unlock prompt run modally, answering whether the entered password matched.
#pragma once

#include <memory>

#include "dialogs/UFrmPassword.h"
#include "settings/Settings.h"
#include "winapi/Clock.h"
#include "winapi/forms/Application.h"

namespace settings {

// Creates the prompt (without an owner) when there is none yet; a matching MD5 digest is rewritten
// in the settings given.
bool InputPassword(forms::TApplication& app, Settings& settings, winapi::Clock& clock,
                   std::unique_ptr<dialogs::TFrmPassword>& FrmPassword);

}  // namespace settings
