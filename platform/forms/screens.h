#pragma once
// The desktop's screens as the forms see them: whether a window placed at a rectangle (twips)
// would show any part of itself on the part of a screen that windows may use.
namespace kvn::forms {

bool onAvailableScreens(float left, float top, float width, float height);

}  // namespace kvn::forms
