#include "platform/com/dispatch.h"

namespace kvn::com {

HResult getIdOfName(Dispatch& object, const std::string& name, DispId* id) {
  return object.getIdOfName(utf8ToUtf16(name), id);
}

HResult getProperty(Dispatch& object, DispId id, Variant* value) {
  std::vector<Variant> none;
  return object.invoke(id, DispatchKind::propertyGet, none, value);
}

HResult putProperty(Dispatch& object, DispId id, const Variant& value) {
  std::vector<Variant> args{value};
  return object.invoke(id, DispatchKind::propertyPut, args, nullptr);
}

HResult callMethod(Dispatch& object, DispId id, std::vector<Variant>& args, Variant* result) {
  return object.invoke(id, DispatchKind::method, args, result);
}

HResult callMethod(Dispatch& object, DispId id) {
  std::vector<Variant> none;
  return object.invoke(id, DispatchKind::method, none, nullptr);
}

}  // namespace kvn::com
