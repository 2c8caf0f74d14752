#pragma once

#include <string>
#include <vector>

#include "addresses.h"
#include "exchange.h"
#include "stand_in_state.h"

namespace vorn::standin {

// VRChat's file records: "/file" creates a record (with the empty version 0),
// "/file/{id}" adds a version declaring the sizes and MD5 sums of its file
// and signature, ".../{part}/start" hands out an upload address on this
// host's storage, ".../{part}/finish" checks what storage received against
// the etags and the declaration.
class VrchatFiles {
 public:
  VrchatFiles(StandInState& state, const Addresses& addresses) : state_(state), addresses_(addresses) {}

  // segments follow "/api/1/file".
  void handle(Exchange& exchange, const VrcAccount& user, const std::vector<std::string>& segments);

  // The PUT of storage: "/storage/{file id}/{version}/{file|signature}"
  // with the token (and part number) of its start in the query.
  void store(Exchange& exchange, const std::vector<std::string>& segments);

  // The record, version and part that a file address names
  // (".../api/1/file/{id}/{version}/file"), or nullptr.
  static const VrcFilePart* partOfAddress(StandInState& state, const std::string& address,
                                          const VrcFileRecord** record = nullptr);

 private:
  void create(Exchange& exchange, const VrcAccount& user);
  void createVersion(Exchange& exchange, VrcFileRecord& record);
  void start(Exchange& exchange, VrcFileRecord& record, VrcFileVersion& version, const std::string& word);
  void finish(Exchange& exchange, VrcFileRecord& record, VrcFileVersion& version, const std::string& word);

  StandInState& state_;
  const Addresses& addresses_;
};

}  // namespace vorn::standin
