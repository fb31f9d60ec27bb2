#pragma once
// The lengths that the server announces in its 005 reply and holds nicks and
// channel names to.

#include <cstddef>

namespace irc {

inline constexpr std::size_t NickLength = 30;      // NICKLEN, the "-AIM" of a buddy's nick included
inline constexpr std::size_t ChannelLength = 50;   // CHANNELLEN, the "#" included
inline constexpr std::size_t ClientLineLimit = 512;  // bytes of a line to the client, CR LF included
inline constexpr std::size_t TargetLimit = 8;        // targets one command answers; 407 for the rest

}  // namespace irc
