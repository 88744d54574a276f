// The editing road on a small stand-in for the control window built on the media player
// control (with its test clock backend), a time label the user clicks and a thumb they drag.
#include <QLabel>
#include <QMouseEvent>

#include "platform/mediaplayer/media_player.h"
#include "platform/mediaplayer/tests/fake_backend.h"
#include "player/wizard/editing_road.h"
#include "player/wizard/tests/fake_control_window.h"
#include "player/wizard/tests/wizard_fixture.h"

namespace kvn::player {
namespace {

// The control window's player members come from a real media player control; Label2 is a real
// label whose click toggles the length display.
class PlayerControlWindow : public test::FakeControlWindow {
 public:
  PlayerControlWindow() {
    auto backend = std::make_unique<mediaplayer::FakeBackend>();
    clock = backend.get();
    mediaplayer::MediumInfo info;
    info.duration = 7200.0;
    clock->addMedium("/media/concert.avi", info);
    player = std::make_unique<mediaplayer::MediaPlayer>(std::move(backend));
    label.setText("00:00:00");
    label.installEventFilter(&clickFilter);
    clickFilter.onClick = [this] { showDuration = !showDuration; };
  }
  double CurrentPosition() override { return player->CurrentPosition(); }
  double Duration() override { return player->Duration(); }
  void Pause() override {
    FakeControlWindow::Pause();
    player->Pause();
  }
  void setLabel2Caption(const std::string& caption) override {
    label.setText(QString::fromStdString(caption));
  }
  std::string Label2() const { return label.text().toStdString(); }

  // What the Play button does: the control plays and the display waits for the position.
  void Play() {
    player->Play();
    justStarted = true;
  }

  struct ClickFilter : QObject {
    std::function<void()> onClick;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::MouseButtonPress && onClick) {
        onClick();
      }
      return false;
    }
  } clickFilter;
  QLabel label;
  mediaplayer::FakeBackend* clock = nullptr;
  std::unique_ptr<mediaplayer::MediaPlayer> player;
};

class RoadWithPlayerTest : public test::WizardFixture {
 protected:
  void SetUp() override {
    WizardFixture::SetUp();
    road = std::make_unique<EditingRoad>(window, object);
    window.player->setAutoStart(false);
    window.player->Open("/media/concert.avi");
    window.path = "/media/concert.avi";
    window.title = window.shortFile = "concert";
  }
  void TearDown() override {
    road.reset();
    WizardFixture::TearDown();
  }
  PlayerControlWindow window;
  std::unique_ptr<EditingRoad> road;
};

TEST_F(RoadWithPlayerTest, TimeLabelLoadingThenPositionLengthOnClickAndDraggedPosition) {
  road->Timer1_Timer();
  EXPECT_EQ(window.Label2(), "00:00:00");
  window.Play();
  road->Timer1_Timer();
  EXPECT_EQ(window.Label2(), "Loading...");
  road->Timer1_Timer();
  EXPECT_EQ(window.Label2(), "Loading...");
  window.clock->advance(3725.5);
  road->Timer1_Timer();
  EXPECT_EQ(window.Label2(), "01:02:06");
  EXPECT_DOUBLE_EQ(window.thumbLeft, 120 + 2365.0 * 3726 / 7200);

  QTest::mouseClick(&window.label, Qt::LeftButton);
  road->Timer1_Timer();
  EXPECT_EQ(window.Label2(), "02:00:00");
  QTest::mouseClick(&window.label, Qt::LeftButton);
  road->Timer1_Timer();
  EXPECT_EQ(window.Label2(), "01:02:06");

  window.dragging = true;
  window.pendingPosition = 42;
  window.clock->advance(1.5);
  road->Timer1_Timer();
  EXPECT_EQ(window.Label2(), "00:00:42");
  window.dragging = false;
  road->Timer1_Timer();
  EXPECT_EQ(window.Label2(), "01:02:07");
}

TEST_F(RoadWithPlayerTest, MarksWhilePlayingPauseTheControlAtEnd) {
  window.Play();
  window.clock->advance(3724.5);
  road->marking().Command1_Click();
  EXPECT_EQ(window.beginMark(), "01:02:04");
  window.clock->advance(60);
  EXPECT_TRUE(window.clock->isPlaying());
  road->marking().Command2_Click();
  EXPECT_FALSE(window.clock->isPlaying());
  EXPECT_EQ(window.endMark(), "01:03:04");
  ASSERT_EQ(road->fragment_count(), 1);
  EXPECT_EQ(road->fragments().at(0).RangeText, "01:02:04 - 01:03:04");
  EXPECT_EQ(form().List2.List(0), "01:02:04 - 01:03:04");
  EXPECT_TRUE(form().Visible());
}

}  // namespace
}  // namespace kvn::player
