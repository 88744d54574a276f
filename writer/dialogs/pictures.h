#pragma once
// The writer's own pictures: the side picture of the step dialogs and pickers, the small
// pictures of the progress dialog's column and the program icon. Painted, nothing read.
#include <QImage>

namespace kvn::writer {

QImage paintSidePicture();
QImage paintProgressPicture();
QImage paintProgramIcon();

}  // namespace kvn::writer
