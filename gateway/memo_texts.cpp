#include "gateway/memo_texts.h"

#include <initializer_list>

namespace gateway {

namespace {

constexpr char ParagraphBreak[] = "\r\n\r\n";

std::string JoinParagraphs(std::initializer_list<const char*> paragraphs) {
  std::string text;
  for (const char* paragraph : paragraphs) {
    if (!text.empty()) text += ParagraphBreak;
    text += paragraph;
  }
  return text;
}

}  // namespace

const std::string& DisclaimerText() {
  static const std::string text = JoinParagraphs({
      "PelmoTOC is an add-on for the host messenger. It is neither approved by nor "
      "associated with the maker of the host messenger or the operator of the AIM "
      "service.",
      "It comes as it is, without warranty of any kind, express or implied. Its author "
      "is not liable for any damage that comes from using it, or from being unable to "
      "use it.",
      "In short, the author takes no responsibility for anything at all: not for lost "
      "messages, not for lost friends, not for the weather, and certainly not for what "
      "your cat types while you are away from the keyboard.",
  });
  return text;
}

const std::string& InformationText() {
  static const std::string text = JoinParagraphs({
      "PelmoTOC is two things at once: an IRC server and an AIM client that speaks TOC.",
      "The host messenger believes that it is talking to an IRC server, so your AIM "
      "buddies can be added to its contact list like any IRC friend.",
      "Its limits: only the buddy list stored on the AIM server is used, and PelmoTOC "
      "never changes it. There are no file transfers and no AIM chat rooms.",
      "The IRC server accepts a single connection, and only from this machine "
      "(127.0.0.1).",
      "Mind your logs: the CONNECT command carries your AIM name and password, so both "
      "reach the host messenger's logs whenever its logging is on.",
      "Long messages are split into several lines, all HTML is stripped, and line-break "
      "tags become line breaks. You may need to loosen the host messenger's flood "
      "settings.",
      "Please keep your pastes small.",
      "Dropping the IRC connection does not drop the TOC connection: you stay signed on "
      "to AIM until you DISCONNECT.",
      "To sign on automatically, put a private message to #CONTACT_LIST into the host "
      "messenger's perform buffer: CONNECT followed by your screen name and password.",
      "That is all. Have fun, and happy chatting!",
  });
  return text;
}

}  // namespace gateway
