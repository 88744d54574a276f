#pragma once
// One editing job through the real writer, as the player hands it over: the writer's object
// created by its ProgID (which starts a strandmill process), the job's properties set, dxRip
// answered in the writer's own dialogs by a UI script, the writer's figures read from its own
// process (found by GetID) while it still runs, and then the process ended by its id.
#include <filesystem>
#include <string>
#include <vector>

#include "benchmarks/process_figures.h"

namespace kvn::bench {

struct WriterFragment {
  std::string path;
  int begin = 0;  // whole seconds, as the player gives them
  int end = 0;
};

struct WriterJob {
  int action = 0;
  std::vector<WriterFragment> fragments;  // one for a single-fragment job
  std::string logoPath;
  int logoX = 0;  // thousandths of the free room
  int logoY = 0;
  std::string script;  // the UI script that answers the writer's dialogs
};

// Registers the writer program of this build in this process's registry store.
bool registerWriter(const std::filesystem::path& program);

// Runs the job; the figures span the writer's start to dxRip's return.
ProcessFigures runWriterJob(const WriterJob& job, const std::filesystem::path& scriptFile);

// One line of a UI script from its fields.
std::string scriptLine(const std::vector<std::string>& fields);

}  // namespace kvn::bench
