#include "guardian/StartMode.h"

#include "guardian/FoldedNames.h"

namespace guardian {

StartMode StartModeOf(const std::vector<std::wstring>& arguments) {
  if (arguments.size() == 1 && SameFoldedName(arguments[0], kResetSwitch))
    return StartMode::Reset;
  if (arguments.size() == 1 && SameFoldedName(arguments[0], kServiceSwitch))
    return StartMode::Service;
  if (arguments.size() == 1 && SameFoldedName(arguments[0], kHashSwitch))
    return StartMode::Hash;
  if (arguments.size() == 2 && SameFoldedName(arguments[0], kStorePasswordSwitch))
    return StartMode::StorePassword;
  return StartMode::Guard;
}

}  // namespace guardian
