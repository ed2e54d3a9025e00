// Layer-internal: the loaded forms' side that the form itself calls. Implemented in forms.cpp.
#pragma once

namespace platform {

class Form;

// Drops a form destroyed without Unload from the loaded forms, so that none dangles.
void ForgetLoadedForm(Form& form);
// Runs the close logic with the given unload mode; true when the form was unloaded.
bool UnloadForm(Form& form, int unloadMode);

}  // namespace platform
