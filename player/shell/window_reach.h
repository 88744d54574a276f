#pragma once
// How the player puts its windows out of sight and back. A window sent away ("Hide", a hidden
// start) goes to the tray; on a desktop that has no tray at that moment it is minimised
// instead, so that the user can still reach it. Bringing it back shows it in its normal state.
#include "platform/forms/form.h"

namespace kvn::player {

void hideOrMinimise(forms::Form& window);
void showRestored(forms::Form& window);

}  // namespace kvn::player
