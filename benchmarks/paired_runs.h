#pragma once
// Two whole-process sides of one piece of work, run in turn and compared pair by pair, so a
// comparison holds while the machine's speed drifts: the ratio of each pair, then its minimum and
// median over the runs.
#include <functional>
#include <string>
#include <vector>

#include "benchmarks/process_figures.h"

namespace kvn::bench {

struct PairedFigures {
  std::vector<ProcessFigures> ours;
  std::vector<ProcessFigures> theirs;
  bool ok = true;  // every run of both sides succeeded
};

// Runs both sides of pair `index`, the one that goes first alternating: `a` first on even pairs,
// `b` first on odd ones.
void inTurn(int index, const std::function<void()>& a, const std::function<void()>& b);

// `warmup` unmeasured pairs, then `runs` pairs; the side that goes first alternates.
PairedFigures runInterleaved(int runs, int warmup, const std::function<ProcessFigures()>& ours,
                             const std::function<ProcessFigures()>& theirs);

double median(std::vector<double> values);
double minimum(const std::vector<double>& values);

// The table of results: one row per piece of work.
void printTableHeader(const std::string& oursName, const std::string& theirsName);
// Time and peak memory ratios (ours / theirs) with their targets; a target <= 0 is not checked.
// Returns whether the medians meet the targets.
bool printTableRow(const std::string& work, const PairedFigures& figures, double timeTarget,
                   double memoryTarget);

}  // namespace kvn::bench
