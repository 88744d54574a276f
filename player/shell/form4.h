#pragma once
// Form4: the player's skinned control window (the "remote"). A borderless top-level window
// without a title whose face is the skin's background picture; it carries the transport
// buttons, the position and volume sliders, the time display, the fragment marks, the playlist
// and the panel buttons, and owns the tray icon. Loaded right after the video window; its load
// and unload run in a fixed order (Form_Load, Form_Unload) and read and write options.cfg.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/com/dispatch.h"
#include "player/shell/picture_box.h"
#include "player/shell/playback_flags.h"
#include "player/shell/skin.h"
#include "player/wizard/editing_road.h"

namespace kvn::player {

class Form1;
class Form4Side;

// Publishes a window in the window directory for as long as the returned handle is held; the
// receiver gets the messages other processes send it (the quit key among them).
using WindowPublisher = std::function<std::shared_ptr<void>(
    std::function<void(unsigned msg, std::uintptr_t wParam)> receiver)>;

struct Form4Setup {
  std::filesystem::path programFolder;
  std::string commandLine;
  // Creates the wizard object by its class name "KVN.CWizard"; an empty result stops the load.
  std::function<com::DispatchPtr()> createWizard;
  // The open-file dialog: the chosen path, or nothing when cancelled.
  std::function<std::optional<std::string>(QWidget* owner)> openFileDialog;
  WindowPublisher publish;
  // Unloads the wizard window (and its status window) when the control window unloads.
  std::function<void()> unloadWizardWindow;
  bool trayIcon = true;
};

class Form4 : public QWidget {
  Q_OBJECT

 public:
  Form4(Form1* form1, Form4Setup setup);
  ~Form4() override;

  // Loads the window: runs Form_Load. False when the load stopped (no wizard object).
  bool load();
  // Unloads the window once: runs Form_Unload, then hides it. Emits unloaded().
  void unload();
  bool isLoaded() const { return loaded_; }

  // Public members.
  bool traymenu = true;
  bool HaltCaution = false;
  bool control_at_fullscreen = true;
  bool auto_start = false;
  bool auto_fullscreen = false;
  bool move_also = false;
  long plX = 0, plY = 0;
  bool& bPause = flags_.bPause;
  std::string FilmShortFile;
  long CurrentVolume = 0;
  bool bmute = false;
  bool InsertBOOL = false;
  bool go_smjs = false;
  std::string glob_FilePath;
  long glob_PosBegin = 0, glob_PosEnd = 0;

  // Public methods.
  bool SetTrayIcon(int mode, const QIcon& icon, const QString& tip);
  void load_keys();
  void goskin();
  void next_playlist_item();
  void Picture1_Click();
  void Picture10_Click();
  void Picture7_Click();
  void Picture9_Click();
  void Picture11_Click();

  // Handlers of the window's own controls.
  void Picture8_Click();
  void Picture2_MouseMove();
  void Picture3_MouseMove();
  void Picture4_MouseMove();
  void Picture6_MouseMove();
  void restore_hover_buttons();
  void Picture5_Click();
  void Picture14_Click();
  void Picture15_Click();
  void Picture16_Click();
  void Label2_Click();
  void Form_KeyDown(int keyCode, int shift);
  void Form_KeyUp(int keyCode, int shift);
  void Form_MouseDown(int button, int shift, double x, double y);
  void Form_MouseMove(int button, int shift, double x, double y);
  void Picture13_MouseMove(int button, int shift, double x, double y);
  void Command1_Click();
  void Command2_Click();
  // Text1_LostFocus to Text6_LostFocus.
  void Text_LostFocus(int box);
  void Timer1_Timer();
  void Timer2_Timer();
  void load_playlist();
  void save_playlist();
  // Places of the playlist, slider and grip handlers; they do nothing yet.
  void add_files_Click();
  void clear_items_Click();
  void clear_playlist_Click();
  void repeat_Click();
  void List1_DblClick();
  void Picture12_MouseDown(int button, int shift, double x, double y);
  void Picture12_MouseMove(int button, int shift, double x, double y);
  void Picture12_MouseUp(int button, int shift, double x, double y);
  void Picture13_MouseDown(int button, int shift, double x, double y);
  void Picture13_MouseUp(int button, int shift, double x, double y);
  void Picture17_MouseDown(int button, int shift, double x, double y);
  void Picture17_MouseMove(int button, int shift, double x, double y);
  void Picture17_MouseUp(int button, int shift, double x, double y);
  void Label2_MouseMove();

  // State that tests and other windows read.
  const std::filesystem::path& programFolder() const { return setup_.programFolder; }
  bool& restoreAllowed() { return restore_allowed; }
  bool showDuration() const { return show_duration; }
  bool positionDragging() const { return position_dragging; }
  long pendingPosition() const { return pending_position; }
  // The editing road of the window's wizard object; null before the load and after the unload.
  EditingRoad* editingRoad() const { return road_.get(); }
  const PlaybackFlags& playbackFlags() const { return flags_; }
  PlaybackFlags& playbackFlags() { return flags_; }
  const std::string& currentPath() const { return current_path; }
  const std::string& currentTitle() const { return current_title; }
  int hoverCode() const { return hover_code; }
  bool playlistExpanded() const { return playlist_expanded; }
  const com::DispatchPtr& wizardObject() const { return wizard; }
  long scheduleMonth() const { return schedule_month; }
  const QPixmap& facePicture() const { return face_; }

  // Controls, by their names.
  PictureBox* picture(int number) const;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  std::array<QLabel*, 4> separators{};     // Label3 to Label6
  std::array<QLineEdit*, 6> markFields{};  // Text1 to Text6
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QListWidget* List1 = nullptr;
  QTimer* Timer1() { return &timer1_; }
  QTimer* Timer2() { return &timer2_; }
  QMenu* men() { return &men_; }

  // A line control: two points in twips and a colour.
  struct Line {
    double x1, y1, x2, y2;
    QColor color;
  };
  const Line& line(int number) const { return lines_[number - 1]; }

  // Geometry of the window in twips.
  double leftTwips() const;
  double topTwips() const;
  double heightTwips() const;
  void moveTwips(double left, double top);
  void setHeightTwips(double height);

  // Gives the window the keyboard focus.
  void takeFocus();

 signals:
  void unloaded();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void Form_Load();
  void Form_Unload();
  bool mediumOpen();
  void hover(int code);
  void setTitle(const std::string& fileTitle, const std::string& path);
  void applyColors(const SkinColors& colors);
  void applyKnobVolume();
  void makeTopMost(QWidget* window);

  Form1* form1_;
  Form4Setup setup_;
  bool loaded_ = false;
  bool unloading_ = false;
  std::shared_ptr<void> directoryEntry_;
  std::unique_ptr<QSystemTrayIcon> tray_;

  QTimer timer1_;
  QTimer timer2_;
  QMenu men_;
  std::array<PictureBox*, 19> pictures_{};  // Picture1 to Picture18 by number
  std::array<Line, 13> lines_{};
  QPixmap face_;
  QColor faceColor_;

  // Private state.
  com::DispatchPtr wizard;
  std::unique_ptr<Form4Side> side_;
  std::unique_ptr<EditingRoad> road_;
  bool restore_allowed = true;
  int fragment_count = 0;
  bool playlist_expanded = false;
  long expanded_height = 2565;
  std::array<std::string, 10> key_codes, key_modifiers;
  std::string seek_step_text;
  int seek_step = 1;
  std::string current_path, current_title;
  PlaybackFlags flags_;
  int hover_code = 0;
  bool position_dragging = false, volume_dragging = false, show_duration = false;
  long position_drag_x = 0;
  long pending_position = 0;
  long schedule_month = 0, schedule_day = 0, schedule_hour = 0, schedule_minute = 0;
  std::string schedule_file;
};

}  // namespace kvn::player
