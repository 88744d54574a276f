// The control window's playlist and its scheduled playback.
#include "player/shell/form4.h"

#include <QTimer>

#include "platform/forms/open_file_dialog.h"
#include "player/shell/form1.h"
#include "player/shell/playlist_file.h"

namespace kvn::player {

namespace {

// How long the notice of an unplayable playlist entry shows before the next entry opens.
constexpr int kUnplayableNoticeMs = 1500;

}  // namespace

// ---- playlist ----

void Form4::load_playlist() {
  const PlaylistContents contents = readPlaylistFile(settingsFolder() / "playlist.cfg");
  playlist_names.assign(1, "");
  playlist_paths.assign(1, "");
  playlist_count = static_cast<long>(contents.entries.size());
  playlist_repeat = contents.repeat;
  repeat.setChecked(playlist_repeat);
  List1.Clear();
  for (const PlaylistEntry& entry : contents.entries) {
    playlist_names.push_back(entry.name);
    playlist_paths.push_back(entry.path);
    List1.AddItem(entry.name);
  }
}

void Form4::save_playlist() {
  PlaylistContents contents;
  contents.repeat = playlist_repeat;
  for (long i = 1; i <= playlist_count; ++i) {
    contents.entries.push_back({playlist_names[i], playlist_paths[i]});
  }
  writePlaylistFile(settingsFolder() / "playlist.cfg", contents);
}

void Form4::insert_playlist_slot(long n) {
  ++playlist_count;
  playlist_names.resize(playlist_count + 1);
  playlist_paths.resize(playlist_count + 1);
  for (long i = playlist_count; i > n; --i) {
    playlist_names[i] = playlist_names[i - 1];
    playlist_paths[i] = playlist_paths[i - 1];
  }
}

void Form4::remove_playlist_slot(long n) {
  for (long i = n; i < playlist_count; ++i) {
    playlist_names[i] = playlist_names[i + 1];
    playlist_paths[i] = playlist_paths[i + 1];
  }
  --playlist_count;
  playlist_names.resize(playlist_count + 1);
  playlist_paths.resize(playlist_count + 1);
}

void Form4::insertAtInsertionPoint(const std::string& name, const std::string& path) {
  // Directly after the current row, or at the top when there is none; the current row stays.
  const long entry = List1.ListCount() == 0 ? 1 : List1.ListIndex() + 2;
  insert_playlist_slot(entry);
  playlist_names[entry] = name;
  playlist_paths[entry] = path;
  List1.AddItem(name, static_cast<int>(entry - 1));
}

void Form4::add_files_Click() {
  HaltCaution = true;
  form1_.MediaPlayer1().setDisplaySize(0);  // the dialog must not lie under the full screen
  forms::OpenFileRequest request;
  request.owner = this;
  request.filters = {{"All Media Types", "*.*"}};
  request.filterIndex = 1;
  request.title = "Korvane - Add file(s) to playlist...";
  request.multiSelect = true;
  request.maxFile = 10000;
  const forms::OpenFileResult chosen = forms::GetOpenFileName(request);
  if (chosen.ok) {
    for (const std::string& path : forms::openFilePaths(chosen.file)) {
      insertAtInsertionPoint(playlistNameOf(path), path);
    }
  }
  HaltCaution = false;
}

void Form4::Form_OLEDragDrop(const std::vector<std::string>& Files, int, int, float, float) {
  drop_list.clear();
  for (const std::string& path : Files) {
    drop_list += path + "|";
  }
  for (const std::string& path : Files) {
    insertAtInsertionPoint(playlistNameOf(path), path);
  }
}

void Form4::List1_DblClick() {
  if (List1.ListCount() == 0 || List1.ListIndex() < 0) {
    return;
  }
  if (List1.ListIndex() + 1 > playlist_count) {
    return;  // a row the playlist does not hold
  }
  playlist_current = List1.ListIndex() + 1;
  mediaplayer::MediaPlayer& player = form1_.MediaPlayer1();
  player.setContainerVisible(false);
  player.Open(playlist_paths[playlist_current]);
  Picture12.setLeft(Line11.X1());
  setTitle(playlist_names[playlist_current], playlist_paths[playlist_current]);
  flags_.bPause = false;
  flags_.playing = true;
  if (!tellIfUnplayable(playlist_paths[playlist_current])) {
    unplayable_in_a_row_ = 0;
    return;
  }
  // The playlist goes on with the next entry once the notice has been seen for a moment; a
  // whole pass over entries that none could be played ends it.
  if (++unplayable_in_a_row_ < playlist_count) {
    QTimer::singleShot(kUnplayableNoticeMs, window(), [this] {
      if (Loaded()) {
        next_playlist_item();
      }
    });
  } else {
    unplayable_in_a_row_ = 0;
  }
}

void Form4::next_playlist_item() {
  if (playlist_count == 0) {
    return;  // nothing to play, also with repeat on
  }
  if (playlist_current >= playlist_count) {
    // The last entry ended (or entries were removed after the one that ended).
    if (!repeat.Checked()) {
      return;
    }
    List1.setListIndex(0);
  } else {
    List1.setListIndex(static_cast<int>(playlist_current));
  }
  List1_DblClick();
}

void Form4::repeat_Click() {
  playlist_repeat = !playlist_repeat;
  repeat.setChecked(playlist_repeat);
}

void Form4::clear_items_Click() {
  if (List1.ListCount() == 0) {
    return;
  }
  long i = 1;
  while (i <= List1.ListCount()) {
    if (List1.Selected(static_cast<int>(i - 1))) {
      List1.RemoveItem(static_cast<int>(i - 1));
      remove_playlist_slot(i);
    } else {
      ++i;
    }
  }
}

void Form4::clear_playlist_Click() {
  List1.Clear();
  playlist_names.assign(1, "");
  playlist_paths.assign(1, "");
  playlist_count = 0;
}

void Form4::List1_MouseUp(int Button, int, float X, float Y) {
  if (Button == forms::vbRightButton && traymenu) {
    PopupMenu(men, X + List1.Left() + ScaleLeft(), Y + List1.Top() + ScaleTop());
  }
}

// ---- scheduled playback ----

void Form4::Timer2_Timer() {
  const LocalMinute now = setup_.clock ? setup_.clock() : systemLocalMinute();
  const LocalMinute schedule{static_cast<int>(schedule_month), static_cast<int>(schedule_day),
                             static_cast<int>(schedule_hour), static_cast<int>(schedule_minute)};
  if (!scheduleMatches(schedule, now)) {
    return;
  }
  form1_.MediaPlayer1().Open(schedule_file);
  Picture12.setLeft(Line11.X1());
  current_title = "Korvane";  // the product name, not the file's title
  current_path = schedule_file;
  Label1.setCaption("Korvane");
  Label1.setToolTipText("Korvane");
  for (int box = 1; box <= 6; ++box) {
    markBox(box).setText("00");
  }
  tellIfUnplayable(schedule_file);
  flags_.bPause = false;
  form1_.Show();
  Show();
  flags_.playing = true;
}

}  // namespace kvn::player
