// Where the records of a listing go, one format a sink: Begin before the
// first record (a legend, a header row), Put for each record with its
// number, End after the last. Each writes to its output and says how that
// went. The walk and the scan hand records to a sink and know nothing of
// the format; a new format is one more sink.
#pragma once

#include <cstdint>

#include "output/output.h"
#include "userfile/userrecord.h"

struct RecordSink {
  virtual ~RecordSink() = default;
  virtual HostError Begin() { return HostError{}; }
  virtual HostError Put(std::int32_t number, const UserRecord& record) = 0;
  virtual HostError End() { return HostError{}; }
  // Whether a record of all zeros that a walk reaches (wiped, or never
  // written) is put: the DOS lines list every record the walk reaches, as
  // their layout has it; the typed exports hold users, and a record of
  // zeros is none, so they leave it out.
  virtual bool ListsBlankRecords() const { return false; }
  // A run that failed has no end; what the sink wrote is left in whole
  // lines, and nothing that would say the output is complete.
  virtual HostError Abandon() { return HostError{}; }
  // A sink that orders the records itself (a sort) may take each record
  // once as a pass in file order reads it (Look), and then only the
  // numbers of the records in the walk's order (PutNumber): it reads what it
  // writes again itself, so that the walk need not read the records in its
  // order too.
  virtual bool LooksInFileOrder() const { return false; }
  virtual void Look(std::int32_t, const UserRecord&) {}
  virtual HostError PutNumber(std::int32_t) { return HostError{}; }
};
