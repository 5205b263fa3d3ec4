// Asio, its TLS layer and Beast are compiled once, here, for every target that
// speaks WebSocket. The .cxx extension keeps this file out of client_net's
// source glob: it belongs to krel_beast alone.
#include <boost/asio/impl/src.hpp>
#include <boost/asio/ssl/impl/src.hpp>
#include <boost/beast/src.hpp>
