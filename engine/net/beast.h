#pragma once
// The one place Beast and Asio are included, only from .cpp files of engine/net (they are slow to
// compile). Boost 1.74's asio needs <utility> before its headers under g++ 12 in C++20 mode.
#include <utility>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
