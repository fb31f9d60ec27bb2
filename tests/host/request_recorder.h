#pragma once
// A host callback for the framework tests: records each request with a copy
// of its record, answers what the test chose, and can run the test's code
// while a request is in progress.

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/plug_in.h"
#include "host/plugin_objs.h"

namespace hosttest {

struct TRecordedRequest {
  std::string Identifier;
  std::string Request;
  std::string Bytes;  // the record as its size field says; empty without one
  void* Data = nullptr;
};

class TRequestRecorder {
 public:
  TRequestRecorder() { FCurrent = this; }
  ~TRequestRecorder() { FCurrent = nullptr; }

  static std::int32_t PELMO_CDECL Callback(const char* identifier, const char* request, void* data) {
    return FCurrent != nullptr ? FCurrent->Serve(identifier, request, data) : 0;
  }

  std::size_t Count(const std::string& request) const {
    std::size_t count = 0;
    for (const auto& r : Requests) count += r.Request == request ? 1 : 0;
    return count;
  }

  // The last record of that request, as its type.
  template <typename TRecord>
  TRecord Last(const std::string& request) const {
    TRecord record{};
    for (const auto& r : Requests) {
      if (r.Request == request && r.Bytes.size() >= sizeof record) std::memcpy(&record, r.Bytes.data(), sizeof record);
    }
    return record;
  }

  std::vector<TRecordedRequest> Requests;
  std::map<std::string, std::int32_t> Answers;
  std::function<void(const std::string& request, void* data)> During;

 private:
  std::int32_t Serve(const char* identifier, const char* request, void* data) {
    TRecordedRequest entry;
    entry.Identifier = identifier != nullptr ? identifier : "";
    entry.Request = request != nullptr ? request : "";
    entry.Data = data;
    if (data != nullptr && entry.Request != host::RequestListSuppressRedraw) {
      std::int32_t size = 0;
      std::memcpy(&size, data, sizeof size);
      entry.Bytes.assign(static_cast<const char*>(data), static_cast<std::size_t>(size));
    }
    Requests.push_back(entry);
    if (During) During(entry.Request, data);
    const auto answer = Answers.find(entry.Request);
    return answer != Answers.end() ? answer->second : 0;
  }

  static inline TRequestRecorder* FCurrent = nullptr;
};

inline constexpr char TestGuid[] = "4B1F0C7E-2D3A-4E5F-9A6B-7C8D9E0F1A2B";

// A plugin object that is the process-wide one for the test's life, loaded
// with the recorder's callback unless told otherwise.
class TPluginFixture {
 public:
  explicit TPluginFixture(bool load = true, std::string dataDirectory = "/tmp/pelmo-data/") {
    host::PluginObject = new host::TMyPlugin(TestGuid, "info one", "1.0 test", "info two", "info three", 1);
    host::InitRecord(Record);
    DataDirectory = std::move(dataDirectory);
    Record.DataDirectory = DataDirectory.c_str();
    Record.HostText = "test host";
    Record.HostCallback = &TRequestRecorder::Callback;
    if (load) Load();
  }
  ~TPluginFixture() { host::ReleasePluginObject(); }

  void Load() { plugin_main(host::EventLoad, &Record); }
  host::TPlugin& Plugin() { return *host::PluginObject; }

  TRequestRecorder Recorder;
  std::string DataDirectory;
  host::LoadRecord Record;
};

}  // namespace hosttest
