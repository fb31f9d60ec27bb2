#pragma once
// The numeric replies the gateway sends, each named once.

namespace irc {

inline constexpr char RplWelcome[] = "001";
inline constexpr char RplCreated[] = "003";
inline constexpr char RplMyInfo[] = "004";
inline constexpr char RplIson[] = "303";
inline constexpr char RplUnaway[] = "305";
inline constexpr char RplNowAway[] = "306";
inline constexpr char RplWhoisUser[] = "311";
inline constexpr char RplWhoisServer[] = "312";
inline constexpr char RplEndOfWho[] = "315";
inline constexpr char RplWhoisIdle[] = "317";
inline constexpr char RplEndOfWhois[] = "318";
inline constexpr char RplWhoisSpecial[] = "320";
inline constexpr char RplTopic[] = "332";
inline constexpr char RplInviting[] = "341";
inline constexpr char RplWhoReply[] = "352";
inline constexpr char RplNamReply[] = "353";
inline constexpr char RplEndOfNames[] = "366";
inline constexpr char RplEndOfBanList[] = "368";
inline constexpr char RplEndOfMotd[] = "376";
inline constexpr char ErrNoSuchNick[] = "401";
inline constexpr char ErrNoSuchChannel[] = "403";
inline constexpr char ErrNotOnChannel[] = "442";
inline constexpr char ErrChanOpPrivsNeeded[] = "482";

}  // namespace irc
