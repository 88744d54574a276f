#pragma once
// Small routines on any filter graph that the jobs share: pins by direction and connection
// state, clearing a graph of filters nothing is connected to, and taking the bypassed filter
// class out of a render engine's graph while keeping its stream connected. They report nothing
// themselves and keep no state (bypass_filter_class keeps the range position in the job state).
#include <memory>

#include "platform/media/filter_graph.h"

namespace kvn::writer {

struct JobState;

// The filter's first pin of that direction; null when it has none.
std::shared_ptr<media::Pin> find_pin(media::Filter& filter, media::PinDirection direction);
// The first pin of that direction that is not connected; null when there is none.
std::shared_ptr<media::Pin> find_free_pin(media::Filter& filter, media::PinDirection direction);
bool has_connected_pin(media::Filter& filter, media::PinDirection direction);
// Removes every filter without a connected pin in either direction.
void remove_unconnected_filters(media::FilterGraph& graph);
// Takes every filter of the bypassed class out of the graph, its upstream pin connected straight
// to its downstream pin. With `set_range`, sets `job_begin`..`job_end` on the upstream pin's
// positions and keeps that pin's position interface in the job state.
void bypass_filter_class(JobState& job, media::FilterGraph& graph, bool set_range);

}  // namespace kvn::writer
