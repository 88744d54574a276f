#include "uninstaller/app/texts.h"

#include "uninstaller/app/app_model.h"
#include "uninstaller/app/application.h"

namespace kvn::uninstaller {

const std::string& GetText(int number) {
  static std::string shared;
  const AppModel* model = GetMainModel();
  if (model && model->log) {
    model->log->GetValue(shared, "COMMON", std::to_string(number), "");
  }
  return shared;
}

}  // namespace kvn::uninstaller
