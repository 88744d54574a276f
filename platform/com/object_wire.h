#pragma once
// The object channel's messages between a proxy and the process that serves the object:
// create, name lookup, invoke and release, with automation values in the wire layout.
#include <cstdint>
#include <vector>

#include "platform/com/variant.h"
#include "platform/windows/wire_format.h"

namespace kvn::com::wire {

enum class Op : uint8_t { create = 1, idOfName = 2, invoke = 3, release = 4 };

void writeVariant(windows::WireWriter& w, const Variant& v);
Variant readVariant(windows::WireReader& r);
void writeVariants(windows::WireWriter& w, const std::vector<Variant>& values);
std::vector<Variant> readVariants(windows::WireReader& r);

}  // namespace kvn::com::wire
