#pragma once
// SMJS: the writer's one object class. It stores what the caller puts (numbers unchecked,
// strings as StringPairs) and forwards each method: GetID gives this process's id, dxPushFile
// appends to the process's FragmentList, RegisterExt / RestoreExt / RegisterStartup /
// RestoreStartup change the shell entries, dxRip and Rip go to the installed JobRunner. Every
// member returns success. Each object holds one lock on the server module while it lives.
// Calls arrive one at a time on the server's main thread, so the object needs no lock.
#include "platform/com/member_table.h"
#include "writer/server/job_runner.h"
#include "writer/server/string_pair.h"

namespace kvn::writer {

class ServerModule;

class SMJS : public com::TableDispatch {
 public:
  // `module` may be null (an object outside a server, as in tests).
  explicit SMJS(ServerModule* module);
  ~SMJS() override;

  // What a job reads from this object.
  SmjsJob job() const;

 protected:
  com::HResult invokeMember(const com::Member& member, com::DispatchKind kind,
                            std::vector<com::Variant>& args, com::Variant* result) override;

 private:
  com::HResult runMethod(com::DispId id, std::vector<com::Variant>& args);
  int32_t* numberField(com::DispId id);
  StringPair* stringField(com::DispId id);

  ServerModule* module_;
  int32_t PosEnd_ = 0;
  int32_t PosBegin_ = 0;
  int32_t ID_ = 0;
  int32_t action_ = 0;
  StringPair FilePath_;
  StringPair OutFilePath_;
  StringPair FlagFilePath_;
  StringPair StatusFilePath_;
  StringPair RegisterExtPath_;
  StringPair Ext_;
  int32_t Freq_ = 0;
  int32_t percentX_ = 0;
  int32_t percentY_ = 0;
  StringPair InsertBitmapPath_;
};

}  // namespace kvn::writer
