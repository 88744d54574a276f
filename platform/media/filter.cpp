#include "platform/media/filter.h"

#include "platform/media/filter_graph.h"
#include "platform/media/internal/ffmpeg_support.h"

namespace kvn::media {

Pin::Pin(Filter& owner, PinDirection direction, std::string name)
    : owner_(owner), direction_(direction), name_(std::move(name)) {}

Pin::~Pin() = default;

HResult Pin::connectedTo(std::shared_ptr<Pin>* partner) const {
  if (!partner)
    return kPointer;
  partner->reset();
  if (!partner_)
    return kNotConnected;
  *partner = std::shared_ptr<Pin>(partner_->owner_.shared_from_this(), partner_);
  return kOk;
}

HResult Pin::connectionMediaType(MediaType* type) const {
  if (!type)
    return kPointer;
  if (!partner_)
    return kNotConnected;
  *type = connection_;
  return kOk;
}

std::vector<MediaType> Pin::mediaTypes() const {
  return owner_.offeredTypes(*this);
}

Filter::Filter(const Guid& classId, std::string defaultName)
    : classId_(classId), name_(std::move(defaultName)) {}

Filter::~Filter() = default;

std::vector<std::shared_ptr<Pin>> Filter::pins() {
  std::vector<std::shared_ptr<Pin>> out;
  auto self = shared_from_this();
  for (auto& p : pins_)
    out.emplace_back(self, p.get());
  return out;
}

std::shared_ptr<Pin> Filter::findPin(PinDirection direction, bool unconnectedOnly) {
  for (auto& p : pins_) {
    if (p->direction() == direction && (!unconnectedOnly || !p->isConnected())) {
      return std::shared_ptr<Pin>(shared_from_this(), p.get());
    }
  }
  return nullptr;
}

Pin& Filter::addPin(std::unique_ptr<Pin> pin) {
  pins_.push_back(std::move(pin));
  return *pins_.back();
}

HResult Filter::checkInputType(const Pin&, const MediaType&) const {
  return kNoAcceptableTypes;
}

std::vector<MediaType> Filter::offeredTypes(const Pin&) const {
  return {};
}

HResult Filter::receive(Pin&, const Sample&) {
  return kOk;
}

HResult Filter::endOfStream(Pin&) {
  return kOk;
}

HResult Filter::deliver(Pin& output, const Sample& sample) {
  if (!output.partner_)
    return kOk;  // an unconnected output drops its samples
  Pin& input = *output.partner_;
  return input.owner_.receive(input, sample);
}

HResult Filter::deliverEndOfStream(Pin& output) {
  if (!output.partner_)
    return kOk;
  Pin& input = *output.partner_;
  return input.owner_.endOfStream(input);
}

void Filter::setConnectionDetails(Pin& pin, std::shared_ptr<const StreamDetails> details) {
  pin.connection_.details = details;
  if (pin.partner_)
    pin.partner_->connection_.details = std::move(details);
}

void Filter::reportPosition(int64_t time) {
  if (graph_)
    graph_->reportPosition(time);
}

}  // namespace kvn::media
