#pragma once
// The writer's own pictures: the side picture of the step dialogs and pickers, the small
// pictures of the progress dialog's column and the program icon. Painted, nothing read.
#include <QImage>

namespace kvn::writer {

QImage paintSidePicture();
// The side picture as painted once per process, on whichever thread asks first (another thread
// asking meanwhile waits for that painting).
QImage sidePicture();
QImage paintProgressPicture();
QImage paintProgramIcon();

}  // namespace kvn::writer
