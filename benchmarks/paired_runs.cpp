#include "benchmarks/paired_runs.h"

#include <algorithm>
#include <cstdio>

namespace kvn::bench {

void inTurn(int index, const std::function<void()>& a, const std::function<void()>& b) {
  if (index % 2 == 0) {
    a();
    b();
  } else {
    b();
    a();
  }
}

PairedFigures runInterleaved(int runs, int warmup, const std::function<ProcessFigures()>& ours,
                             const std::function<ProcessFigures()>& theirs) {
  PairedFigures figures;
  for (int i = -warmup; i < runs; ++i) {
    ProcessFigures a, b;
    inTurn(
        i, [&] { a = ours(); }, [&] { b = theirs(); });
    figures.ok = figures.ok && a.ok && b.ok;
    if (i >= 0) {
      figures.ours.push_back(a);
      figures.theirs.push_back(b);
    }
  }
  return figures;
}

double median(std::vector<double> values) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double minimum(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

namespace {

std::vector<double> column(const std::vector<ProcessFigures>& runs,
                           double (*pick)(const ProcessFigures&)) {
  std::vector<double> out;
  for (const ProcessFigures& f : runs)
    out.push_back(pick(f));
  return out;
}

std::vector<double> ratios(const PairedFigures& f, double (*pick)(const ProcessFigures&)) {
  std::vector<double> out;
  for (size_t i = 0; i < f.ours.size() && i < f.theirs.size(); ++i) {
    const double theirs = pick(f.theirs[i]);
    out.push_back(theirs > 0 ? pick(f.ours[i]) / theirs : 0);
  }
  return out;
}

double wall(const ProcessFigures& f) {
  return f.wallSeconds;
}
double cpu(const ProcessFigures& f) {
  return f.cpuSeconds;
}
double memory(const ProcessFigures& f) {
  return f.peakMiB;
}

const char* verdict(double value, double target) {
  if (target <= 0)
    return "";
  return value <= target ? "met" : "MISSED";
}

}  // namespace

void printTableHeader(const std::string& oursName, const std::string& theirsName) {
  std::printf("%-26s %8s %8s %15s %-6s %6s %6s %15s %-6s %7s %7s\n", "work",
              (oursName + " s").c_str(), (theirsName + " s").c_str(), "time min/median", "target",
              "cpu/s", "cpu/s", "memory min/med", "target", "MiB", "MiB");
  std::printf("%-26s %8s %8s %15s %-6s %6s %6s %15s %-6s %7s %7s\n", "", "", "", "", "",
              oursName.c_str(), theirsName.c_str(), "", "", oursName.c_str(), theirsName.c_str());
}

bool printTableRow(const std::string& work, const PairedFigures& f, double timeTarget,
                   double memoryTarget) {
  const auto timeRatios = ratios(f, wall);
  const auto memoryRatios = ratios(f, memory);
  const double oursWall = median(column(f.ours, wall));
  const double theirsWall = median(column(f.theirs, wall));
  // CPU seconds per wall second: above 1 when a side keeps more than one core busy.
  const double oursLoad = oursWall > 0 ? median(column(f.ours, cpu)) / oursWall : 0;
  const double theirsLoad = theirsWall > 0 ? median(column(f.theirs, cpu)) / theirsWall : 0;
  const double timeMedian = median(timeRatios);
  const double memoryMedian = median(memoryRatios);
  char time[32], mem[32];
  std::snprintf(time, sizeof time, "%.2f / %.2f", minimum(timeRatios), timeMedian);
  std::snprintf(mem, sizeof mem, "%.2f / %.2f", minimum(memoryRatios), memoryMedian);
  char timeGoal[16] = "", memGoal[16] = "";
  if (timeTarget > 0)
    std::snprintf(timeGoal, sizeof timeGoal, "%.1f %s", timeTarget,
                  verdict(timeMedian, timeTarget));
  if (memoryTarget > 0)
    std::snprintf(memGoal, sizeof memGoal, "%.1f %s", memoryTarget,
                  verdict(memoryMedian, memoryTarget));
  std::printf("%-26s %8.3f %8.3f %15s %-6s %6.2f %6.2f %15s %-6s %7.1f %7.1f%s\n", work.c_str(),
              oursWall, theirsWall, time, timeGoal, oursLoad, theirsLoad, mem, memGoal,
              median(column(f.ours, memory)), median(column(f.theirs, memory)),
              f.ok ? "" : "  (a run FAILED)");
  std::fflush(stdout);
  const bool timeMet = timeTarget <= 0 || timeMedian <= timeTarget;
  const bool memoryMet = memoryTarget <= 0 || memoryMedian <= memoryTarget;
  return f.ok && timeMet && memoryMet;
}

}  // namespace kvn::bench
