#include "writer/jobs/graph_routines.h"

#include "platform/media/media_guids.h"
#include "writer/jobs/job_state.h"

namespace kvn::writer {

using media::Filter;
using media::FilterGraph;
using media::Pin;
using media::PinDirection;

std::shared_ptr<Pin> find_pin(Filter& filter, PinDirection direction) {
  for (auto& pin : filter.pins()) {
    if (pin->direction() == direction)
      return pin;
  }
  return nullptr;
}

std::shared_ptr<Pin> find_free_pin(Filter& filter, PinDirection direction) {
  for (auto& pin : filter.pins()) {
    std::shared_ptr<Pin> partner;
    if (pin->direction() == direction && media::failed(pin->connectedTo(&partner)))
      return pin;
  }
  return nullptr;
}

bool has_connected_pin(Filter& filter, PinDirection direction) {
  for (auto& pin : filter.pins()) {
    std::shared_ptr<Pin> partner;
    if (pin->direction() == direction && media::succeeded(pin->connectedTo(&partner)) && partner)
      return true;
  }
  return false;
}

void remove_unconnected_filters(FilterGraph& graph) {
  bool removed = true;
  while (removed) {
    removed = false;
    for (auto& filter : graph.filters()) {
      if (!has_connected_pin(*filter, PinDirection::Input) &&
          !has_connected_pin(*filter, PinDirection::Output)) {
        graph.removeFilter(filter);
        removed = true;
        break;  // the walk starts again on the changed graph
      }
    }
  }
}

void bypass_filter_class(JobState& job, FilterGraph& graph, bool set_range) {
  bool removed = true;
  while (removed) {
    removed = false;
    for (auto& filter : graph.filters()) {
      if (filter->classId() != media::ids::kBypassedFilter)
        continue;
      auto input = find_pin(*filter, PinDirection::Input);
      auto output = find_pin(*filter, PinDirection::Output);
      std::shared_ptr<Pin> upstream, downstream;
      if (input)
        input->connectedTo(&upstream);
      if (output)
        output->connectedTo(&downstream);
      if (input)
        graph.disconnect(*input);
      if (output)
        graph.disconnect(*output);
      if (upstream)
        graph.disconnect(*upstream);
      if (downstream)
        graph.disconnect(*downstream);
      if (upstream && downstream)
        graph.connectDirect(*upstream, *downstream);  // a failure shows when the graph runs
      if (set_range && upstream) {
        if (auto* position = upstream->control<media::Positioning>()) {
          position->putCurrentPosition(job.job_begin);
          position->putStopTime(job.job_end);
          job.range_pin = upstream;
          job.range_position = position;
        }
      }
      graph.removeFilter(filter);
      removed = true;
      break;
    }
  }
}

}  // namespace kvn::writer
