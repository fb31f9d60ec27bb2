#pragma once
// The numeric replies the gateway sends, each named once, and the texts
// that more than one command sends with them.

namespace irc {

inline constexpr char RplWelcome[] = "001";
inline constexpr char RplYourHost[] = "002";
inline constexpr char RplCreated[] = "003";
inline constexpr char RplMyInfo[] = "004";
inline constexpr char RplISupport[] = "005";
inline constexpr char RplUModeIs[] = "221";
inline constexpr char RplUserHost[] = "302";
inline constexpr char RplIson[] = "303";
inline constexpr char RplUnaway[] = "305";
inline constexpr char RplNowAway[] = "306";
inline constexpr char RplWhoisUser[] = "311";
inline constexpr char RplWhoisServer[] = "312";
inline constexpr char RplWhoWasUser[] = "314";
inline constexpr char RplEndOfWho[] = "315";
inline constexpr char RplWhoisIdle[] = "317";
inline constexpr char RplEndOfWhois[] = "318";
inline constexpr char RplWhoisSpecial[] = "320";
inline constexpr char RplListStart[] = "321";
inline constexpr char RplList[] = "322";
inline constexpr char RplListEnd[] = "323";
inline constexpr char RplChannelModeIs[] = "324";
inline constexpr char RplCreationTime[] = "329";
inline constexpr char RplNoTopic[] = "331";
inline constexpr char RplTopic[] = "332";
inline constexpr char RplInviting[] = "341";
inline constexpr char RplEndOfInviteList[] = "347";
inline constexpr char RplEndOfExceptList[] = "349";
inline constexpr char RplWhoReply[] = "352";
inline constexpr char RplNamReply[] = "353";
inline constexpr char RplEndOfNames[] = "366";
inline constexpr char RplEndOfBanList[] = "368";
inline constexpr char RplEndOfWhoWas[] = "369";
inline constexpr char RplMotd[] = "372";
inline constexpr char RplMotdStart[] = "375";
inline constexpr char RplEndOfMotd[] = "376";
inline constexpr char ErrNoSuchNick[] = "401";
inline constexpr char ErrNoSuchChannel[] = "403";
inline constexpr char ErrWasNoSuchNick[] = "406";
inline constexpr char ErrTooManyTargets[] = "407";
inline constexpr char ErrUnknownCommand[] = "421";
inline constexpr char ErrNoNicknameGiven[] = "431";
inline constexpr char ErrNotOnChannel[] = "442";
inline constexpr char ErrNeedMoreParams[] = "461";
inline constexpr char ErrChanOpPrivsNeeded[] = "482";
inline constexpr char ErrUsersDontMatch[] = "502";

inline constexpr char NoSuchNickText[] = " :No such nick/channel";
inline constexpr char NoSuchChannelText[] = " :No such channel";
inline constexpr char TooManyTargetsText[] = " :Too many targets";

}  // namespace irc
