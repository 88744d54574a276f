#pragma once
// The uninstaller's own pictures, painted in the 16 colours of the classic palette: the
// program icon (32 x 32: a box with an arrow leaving it), the progress dialog's side picture
// (120 x 260: a computer, compact discs, floppy disks and a globe on teal) and its tick mark
// (10 x 10).
#include <QImage>

namespace kvn::uninstaller {

QImage ProgramIconPicture();
QImage SidePicture();
QImage TickPicture();

}  // namespace kvn::uninstaller
