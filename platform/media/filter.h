#pragma once
// Filter and Pin: the nodes of a filter graph. A filter has a class id, a name in its graph and
// pins in a fixed order (a multiplexer adds an input pin whenever its last free one is
// connected). A pin has a direction, at most one connected partner and, while connected, the
// media type of the connection; it lists the media types it offers. Controls (file name, grabber
// buffer, compression settings, positions ...) are found with `control<T>()` on the filter or
// pin; a null result means the object does not offer that control.
//
// Filters are always held by shared_ptr (create them with createFilter or a moniker); the pins
// handed out share ownership of their filter. Connections are made through the graph.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/errors.h"
#include "platform/media/guid.h"
#include "platform/media/media_type.h"

namespace kvn::media {

class Filter;
class FilterGraph;
struct Sample;

enum class PinDirection { Input = 0, Output = 1 };

class Pin {
 public:
  Pin(Filter& owner, PinDirection direction, std::string name);
  virtual ~Pin();
  Pin(const Pin&) = delete;
  Pin& operator=(const Pin&) = delete;

  PinDirection direction() const { return direction_; }
  const std::string& name() const { return name_; }
  Filter& filter() const { return owner_; }
  // The connected partner; kNotConnected (and a null pin) when unconnected.
  HResult connectedTo(std::shared_ptr<Pin>* partner) const;
  bool isConnected() const { return partner_ != nullptr; }
  // The media type of the connection; kNotConnected when unconnected.
  HResult connectionMediaType(MediaType* type) const;
  // The media types this pin offers, best first (input pins may offer none).
  std::vector<MediaType> mediaTypes() const;

  template <class Control>
  Control* control() {
    return dynamic_cast<Control*>(this);
  }

 private:
  friend class FilterGraph;
  friend class Filter;
  Filter& owner_;
  PinDirection direction_;
  std::string name_;
  Pin* partner_ = nullptr;
  MediaType connection_;
};

class Filter : public std::enable_shared_from_this<Filter> {
 public:
  Filter(const Guid& classId, std::string defaultName);
  virtual ~Filter();
  Filter(const Filter&) = delete;
  Filter& operator=(const Filter&) = delete;

  const Guid& classId() const { return classId_; }
  const std::string& name() const { return name_; }
  FilterGraph* graph() const { return graph_; }
  std::vector<std::shared_ptr<Pin>> pins();
  // The first pin of that direction; with `unconnectedOnly`, the first free one.
  std::shared_ptr<Pin> findPin(PinDirection direction, bool unconnectedOnly = false);

  template <class Control>
  Control* control() {
    return dynamic_cast<Control*>(this);
  }

 protected:
  Pin& addPin(std::unique_ptr<Pin> pin);
  Pin& pinAt(size_t index) { return *pins_[index]; }
  size_t pinCount() const { return pins_.size(); }

  // Connection negotiation: whether an input takes a type, and what an output offers.
  virtual HResult checkInputType(const Pin& input, const MediaType& type) const;
  virtual std::vector<MediaType> offeredTypes(const Pin& pin) const;
  virtual void connected(Pin& /*pin*/) {}
  virtual void disconnected(Pin& /*pin*/) {}

  // Streaming, on the graph's streaming thread. start runs upstream filters first.
  virtual HResult start() { return kOk; }
  virtual void stop() {}
  // Called from the controlling thread when a stop begins, before streaming has ended: a source
  // gives up a blocking read. Only sets flags.
  virtual void cancel() {}
  virtual HResult receive(Pin& input, const Sample& sample);
  virtual HResult endOfStream(Pin& input);
  // Sources: the time (100 ns) of the sample pushNext would deliver; nothing when finished.
  virtual bool isSource() const { return false; }
  virtual std::optional<int64_t> nextTime() { return std::nullopt; }
  // Delivers one sample; kFalse when the source has ended (it has delivered end of stream).
  virtual HResult pushNext() { return kFalse; }

  // Passes a sample or the end of stream to the pin connected to `output`.
  HResult deliver(Pin& output, const Sample& sample);
  HResult deliverEndOfStream(Pin& output);
  // Completes the stream description of a connection once streaming has begun.
  void setConnectionDetails(Pin& pin, std::shared_ptr<const StreamDetails> details);
  // Reports the stream time reached to the graph (its current position).
  void reportPosition(int64_t time);

 private:
  friend class FilterGraph;
  friend class Pin;
  Guid classId_;
  std::string name_;
  FilterGraph* graph_ = nullptr;
  std::vector<std::unique_ptr<Pin>> pins_;
};

// Creates a filter of a class the engine offers (file source, decoder, renderers, colour space
// converter, sample grabber, null renderer, AVI multiplexer, file writer, WAV writer, bypassed
// pass-through); kClassNotRegistered for other classes. Compressors come from monikers.
HResult createFilter(const Guid& classId, std::shared_ptr<Filter>* filter);

}  // namespace kvn::media
