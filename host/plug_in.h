#pragma once
// The records exchanged with the host messenger, its service callback and the
// two exported entry points. Integers are 32-bit little-endian; on a 32-bit
// build every record has the host's layout byte for byte, on a 64-bit build
// pointers and handles widen and every field keeps its place in the order.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/window.h"

// The calling convention of everything that crosses to the host: C (cdecl).
#if defined(_WIN32)
#define PELMO_CDECL __cdecl
#elif defined(__i386__)
#define PELMO_CDECL __attribute__((cdecl))
#else
#define PELMO_CDECL
#endif

// The module's only visible symbols.
#if defined(_WIN32)
#define PELMO_EXPORT __declspec(dllexport)
#else
#define PELMO_EXPORT __attribute__((visibility("default")))
#endif

namespace host {

// Event names that plugin_main understands; compared exactly, case included.
inline constexpr char EventLoad[] = "load";
inline constexpr char EventInitialLoad[] = "initialLoad";
inline constexpr char EventUnload[] = "unload";
inline constexpr char EventStart[] = "start";
inline constexpr char EventStop[] = "stop";
inline constexpr char EventPrefsShow[] = "prefsShow";
inline constexpr char EventPrefsAction[] = "prefsAction";

// Requests that the plugin makes through HostCallback.
inline constexpr char RequestPrefsInitialize[] = "prefsInitialize";
inline constexpr char RequestDialogAdd[] = "dialogAdd";
inline constexpr char RequestDialogRemove[] = "dialogRemove";
inline constexpr char RequestSystraySetAlert[] = "systraySetAlert";
inline constexpr char RequestBroadcastEnable[] = "messageBroadcastEnable";
inline constexpr char RequestBroadcastDisable[] = "messageBroadcastDisable";
inline constexpr char RequestListSuppressRedraw[] = "listSuppressRedraw";

// Events of the plugin's own callbacks, made by the host.
inline constexpr char CallbackAlertCreate[] = "alert_create";
inline constexpr char CallbackAlertDestroy[] = "alert_destroy";
inline constexpr char CallbackMessageBroadcast[] = "message_broadcast";

// HostCallback(identifier, request, data): data is the request's record, or
// for "listSuppressRedraw" the value itself in the pointer's place.
using THostCallback = std::int32_t(PELMO_CDECL*)(const char* identifier, const char* request,
                                                 void* data);
// The plugin's callbacks handed over in AlertRecord and BroadcastRecord.
using TPluginCallback = std::int32_t(PELMO_CDECL*)(std::int32_t first, std::int32_t second,
                                                   const char* event, void* data, void* userData);
// The two exports, as the host looks them up.
using TPluginVersionProc = std::int32_t(PELMO_CDECL*)();
using TPluginMainProc = std::int32_t(PELMO_CDECL*)(const char* event, void* data);

inline constexpr char PluginVersionExport[] = "plugin_version";
inline constexpr char PluginMainExport[] = "plugin_main";

inline constexpr std::size_t GuidSize = 128;
inline constexpr std::size_t InfoText1Size = 256;
inline constexpr std::size_t InfoText2Size = 256;
inline constexpr std::size_t VersionTextSize = 64;
inline constexpr std::size_t InfoText3Size = 1024;
inline constexpr std::size_t PageFirstTextSize = 128;
inline constexpr std::size_t PageSecondTextSize = 1024;

// The record of "load", owned by the host.
struct LoadRecord {
  std::int32_t Size;            // not read
  const char* DataDirectory;    // host to plugin
  const char* HostText;         // host to plugin
  const char* Unused;           // not read
  THostCallback HostCallback;   // host to plugin
  char Guid[GuidSize];          // plugin to host, each text zero-terminated
  char InfoText1[InfoText1Size];
  char InfoText2[InfoText2Size];
  char VersionText[VersionTextSize];
  char InfoText3[InfoText3Size];
};

struct SubPageNode {
  std::int32_t Size;
  const char* Name;
  SubPageNode* Next;  // null in the last node
};

// Sent with "prefsInitialize".
struct PrefsInitRecord {
  std::int32_t Size;
  std::int32_t PageFlag;       // 1 or 0
  const char* MainPageName;
  SubPageNode* FirstSubPage;   // null when there is only the main page
};

struct PageInfoRecord {
  std::int32_t Size;
  char FirstText[PageFirstTextSize];
  char SecondText[PageSecondTextSize];
  platform::HBITMAP Bitmap;
};

// The data of "prefsShow", owned by the host.
struct PrefsShowRecord {
  std::int32_t Size;           // not read
  std::int32_t Show;           // 1 show, 0 hide
  const char* PageName;        // the main page's name; on show the shown page's Name
  const char* SubPageName;     // null for the main page
  platform::HWND Window;       // the host's window that holds the page
  std::int32_t X;
  std::int32_t Y;
  PageInfoRecord PageInfo;     // written on every show
};

// The data of "prefsAction"; only Action is read.
struct PrefsActionRecord {
  std::int32_t Size;
  std::int32_t Action;  // 0 cancel and close, 1 apply, 2 apply and close
};

inline constexpr std::int32_t ActionCancel = 0;
inline constexpr std::int32_t ActionApply = 1;
inline constexpr std::int32_t ActionApplyAndClose = 2;

// Sent with "dialogAdd" and "dialogRemove".
struct DialogRecord {
  std::int32_t Size;
  platform::HWND Window;
};

// Sent with "systraySetAlert".
struct AlertRecord {
  std::int32_t Size;
  const char* AlertText;
  const char* SecondText;  // an empty text is a zero byte, never null
  std::int32_t Param1;
  std::int32_t Param2;
  std::int32_t Param3;
  TPluginCallback Callback;
  void* CallbackData;
};

// Sent with "messageBroadcastEnable" and "messageBroadcastDisable".
struct BroadcastRecord {
  std::int32_t Size;
  std::int32_t HostId;  // 0 on enable, the host's id on disable
  TPluginCallback Callback;
  void* CallbackData;
};

// Zeroes a record and writes its size into its first four bytes.
inline void InitRecord(void* record, std::uint32_t size) {
  std::memset(record, 0, size);
  const std::int32_t value = static_cast<std::int32_t>(size);
  std::memcpy(record, &value, sizeof value);
}

template <typename TRecord>
void InitRecord(TRecord& record) {
  static_assert(std::is_standard_layout_v<TRecord> && std::is_trivially_copyable_v<TRecord>);
  InitRecord(&record, sizeof(TRecord));
}

static_assert(std::endian::native == std::endian::little, "the host speaks little-endian records");

#if UINTPTR_MAX == 0xFFFFFFFFu
// The host's layouts, byte for byte.
static_assert(sizeof(LoadRecord) == 1748);
static_assert(offsetof(LoadRecord, DataDirectory) == 4);
static_assert(offsetof(LoadRecord, HostText) == 8);
static_assert(offsetof(LoadRecord, Unused) == 12);
static_assert(offsetof(LoadRecord, HostCallback) == 16);
static_assert(offsetof(LoadRecord, Guid) == 20);
static_assert(offsetof(LoadRecord, InfoText1) == 148);
static_assert(offsetof(LoadRecord, InfoText2) == 404);
static_assert(offsetof(LoadRecord, VersionText) == 660);
static_assert(offsetof(LoadRecord, InfoText3) == 724);

static_assert(sizeof(PrefsInitRecord) == 16);
static_assert(offsetof(PrefsInitRecord, PageFlag) == 4);
static_assert(offsetof(PrefsInitRecord, MainPageName) == 8);
static_assert(offsetof(PrefsInitRecord, FirstSubPage) == 12);

static_assert(sizeof(SubPageNode) == 12);
static_assert(offsetof(SubPageNode, Name) == 4);
static_assert(offsetof(SubPageNode, Next) == 8);

static_assert(sizeof(PrefsShowRecord) == 1188);
static_assert(offsetof(PrefsShowRecord, Show) == 4);
static_assert(offsetof(PrefsShowRecord, PageName) == 8);
static_assert(offsetof(PrefsShowRecord, SubPageName) == 12);
static_assert(offsetof(PrefsShowRecord, Window) == 16);
static_assert(offsetof(PrefsShowRecord, X) == 20);
static_assert(offsetof(PrefsShowRecord, Y) == 24);
static_assert(offsetof(PrefsShowRecord, PageInfo) == 28);

static_assert(sizeof(PageInfoRecord) == 1160);
static_assert(offsetof(PageInfoRecord, FirstText) == 4);
static_assert(offsetof(PageInfoRecord, SecondText) == 132);
static_assert(offsetof(PageInfoRecord, Bitmap) == 1156);

static_assert(sizeof(PrefsActionRecord) == 8);
static_assert(offsetof(PrefsActionRecord, Action) == 4);

static_assert(sizeof(DialogRecord) == 8);
static_assert(offsetof(DialogRecord, Window) == 4);

static_assert(sizeof(AlertRecord) == 32);
static_assert(offsetof(AlertRecord, AlertText) == 4);
static_assert(offsetof(AlertRecord, SecondText) == 8);
static_assert(offsetof(AlertRecord, Param1) == 12);
static_assert(offsetof(AlertRecord, Param2) == 16);
static_assert(offsetof(AlertRecord, Param3) == 20);
static_assert(offsetof(AlertRecord, Callback) == 24);
static_assert(offsetof(AlertRecord, CallbackData) == 28);

static_assert(sizeof(BroadcastRecord) == 16);
static_assert(offsetof(BroadcastRecord, HostId) == 4);
static_assert(offsetof(BroadcastRecord, Callback) == 8);
static_assert(offsetof(BroadcastRecord, CallbackData) == 12);
#endif

}  // namespace host

// The exported entry points (defined in plug_in.cpp): the plugin object's
// version number and its event dispatch; both return 0 while no plugin object exists.
extern "C" {
PELMO_EXPORT std::int32_t PELMO_CDECL plugin_version();
PELMO_EXPORT std::int32_t PELMO_CDECL plugin_main(const char* event, void* data);
}
