#include "platform/forms/open_file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

#include "platform/forms/form.h"
#include "platform/forms/ui_script.h"

namespace kvn::forms {
namespace {

QString filterText(const std::pair<std::string, std::string>& filter) {
  QString patterns = QString::fromStdString(filter.second);
  patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
  return QStringLiteral("%1 (%2)").arg(QString::fromStdString(filter.first), patterns);
}

std::string fileName(const QString& path) {
  return QFileInfo(path).fileName().toStdString();
}

}  // namespace

OpenFileResult GetOpenFileName(const OpenFileRequest& request) {
  OpenFileResult result;
  QFileDialog dialog(request.owner ? request.owner->window() : nullptr);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setWindowModality(Qt::ApplicationModal);
  if (request.multiSelect) {
    dialog.setFileMode(QFileDialog::ExistingFiles);
  } else {
    dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  }
  dialog.setWindowTitle(QString::fromStdString(request.title));
  if (!request.initialFolder.empty()) {
    dialog.setDirectory(QString::fromStdString(request.initialFolder));
  }
  QStringList filters;
  for (const auto& filter : request.filters) {
    filters << filterText(filter);
  }
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    const int index = std::clamp(request.filterIndex, 1, static_cast<int>(filters.size()));
    dialog.selectNameFilter(filters.at(index - 1));
  }
  uiScript().fileDialogShown(dialog);
  if (dialog.exec() != QDialog::Accepted) {
    return result;
  }
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) {
    return result;
  }
  std::string file;
  if (!request.multiSelect) {
    file = chosen.first().toStdString();
    if (file.size() + 1 > request.maxFile) {
      return result;
    }
  } else if (chosen.size() == 1) {
    file = chosen.first().toStdString();
    file.push_back('\0');
    file.push_back('\0');
    if (file.size() > request.maxFile) {
      return result;
    }
  } else {
    file = QFileInfo(chosen.first()).absolutePath().toStdString();
    file.push_back('\0');
    for (const QString& path : chosen) {
      file += fileName(path);
      file.push_back('\0');
    }
    file.push_back('\0');
    if (file.size() > request.maxFile) {
      return result;
    }
  }
  result.ok = true;
  result.file = std::move(file);
  result.fileTitle = fileName(chosen.first());
  result.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  return result;
}

std::vector<std::string> openFilePaths(const std::string& file) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start < file.size()) {
    const size_t end = file.find('\0', start);
    const std::string piece = file.substr(start, end == std::string::npos ? end : end - start);
    if (piece.empty()) {
      break;
    }
    pieces.push_back(piece);
    if (end == std::string::npos) {
      break;
    }
    start = end + 1;
  }
  if (pieces.size() <= 1) {
    return pieces;
  }
  std::vector<std::string> paths;
  for (size_t i = 1; i < pieces.size(); ++i) {
    paths.push_back(pieces[0] + "/" + pieces[i]);
  }
  return paths;
}

}  // namespace kvn::forms
