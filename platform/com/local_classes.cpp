#include "platform/com/local_classes.h"

namespace kvn::com::detail {

LocalClasses& LocalClasses::instance() {
  static LocalClasses* classes = new LocalClasses;
  return *classes;
}

}  // namespace kvn::com::detail
