#pragma once
// Form3: the wizard window "Korvane Wizard" (window class "ThunderRT6FormDC", published in the
// window directory while loaded, since the media writer owns its dialogs by it). It shows the
// marked fragments as rows of two lists kept in step (List1 the file titles, List2 the time
// ranges), raises the six one-shot job requests, removes rows ("Remove item", "Clear all") and
// holds the use-logo option. It never calls the control window: everything the control window
// needs sits in the window's variables (WizardVariables), read through the wizard object.
//
// Geometry is the design's, in twips. Timer2 (1 ms) carries a selection moved by the keyboard
// over to the other list. Check1 writes record 12 of options.cfg whenever its value changes;
// Form_Load reads records 12 to 15.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/windows/window_directory.h"
#include "player/wizard/row_list_box.h"
#include "player/wizard/wizard_variables.h"

namespace kvn::player {

class Form3 : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kCaption = "Korvane Wizard";
  static constexpr const char* kWindowClass = "ThunderRT6FormDC";

  // Builds the controls and runs Form_Load; `optionsFile` is the program folder's options.cfg.
  Form3(WizardVariables& variables, std::filesystem::path optionsFile);
  ~Form3() override;

  // Public methods.
  // Appends a row from FilePath and Text1 and selects it; false (nothing changed) when
  // MediaNum has reached 32767.
  bool AddMediaFile();
  void hide_status() {}

  // Handlers.
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command5_Click();
  void Command6_Click();
  void Command7_Click();
  void Command8_Click();
  void Command9_Click();
  void Command10_Click();
  void Command11_Click();
  void Check1_Click();
  void List1_MouseDown(int button);
  void List2_MouseDown(int button);
  void List1_MouseMove(int button);
  void List2_MouseMove(int button);
  void List1_KeyDown();
  void List2_KeyDown();
  void List2_Scroll();
  void Timer2_Timer();

  // Where "Choose logo..." and the quick guide button lead; empty until those windows exist.
  std::function<void(Form3&)> chooseLogo;
  std::function<void(Form3&)> showQuickGuide;
  // Called when the window unloads itself (the user closed it); the owner then drops it.
  std::function<void()> unloaded;

  // Makes the window top-most and brings it to the top of the window order.
  void makeTopMost();
  // Places the window in the centre of the screen (done before its first showing).
  void centreOnScreen();
  bool placed() const { return placed_; }

  WizardVariables& variables() { return v_; }
  // The six job buttons in the order Command1, Command2, Command3, Command7, Command8, Command9.
  const std::array<QPushButton*, 6>& jobButtons() const { return jobButtons_; }

  // Controls, by their names.
  QLabel* Label10 = nullptr;
  QLabel* Label11 = nullptr;
  QLineEdit* Text1 = nullptr;
  QPushButton* Command1 = nullptr;  // "Video fragment"
  QPushButton* Command2 = nullptr;  // "Audio fragment"
  QPushButton* Command3 = nullptr;  // "Image"
  RowListBox* List1 = nullptr;
  RowListBox* List2 = nullptr;
  QToolButton* Command11 = nullptr;  // quick guide
  QToolButton* Command5 = nullptr;   // "Remove item"
  QToolButton* Command6 = nullptr;   // "Clear all"
  QPushButton* Command7 = nullptr;   // "Join video fragments"
  QPushButton* Command8 = nullptr;   // "Join audio fragments"
  QPushButton* Command9 = nullptr;   // "Mix video and audio"
  QCheckBox* Check1 = nullptr;
  QPushButton* Command10 = nullptr;  // "Choose logo..."
  QTimer* Timer2 = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void buildControls();
  void Form_Load();
  void setJobButtonsEnabled(bool enabled);
  void showRow(int index);  // Label11, Text1 and SelectedItem follow row `index`
  void followFrom(RowListBox* leader, RowListBox* other);
  void mouseDownIn(RowListBox* clicked, RowListBox* other);
  void writeRecord(int record, const std::string& text);

  WizardVariables& v_;
  std::filesystem::path optionsFile_;
  std::array<QPushButton*, 6> jobButtons_{};
  std::unique_ptr<windows::WindowRegistration> registration_;
  bool placed_ = false;
};

}  // namespace kvn::player
