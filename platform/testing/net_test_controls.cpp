/*
 * Test setters and readers of the shared socket layer's fields, each taken under layer.lock like
 * the socket calls that use them.
 */
#include "platform/testing/net_test_controls.h"

#include "platform/net/socket_internal.h"

namespace plat {

void SetSocketBufferSizes(int sendBytes, int receiveBytes) {
    net::SocketLayer& layer = net::GetSocketLayer();
    std::lock_guard<std::mutex> hold(layer.lock);
    // A negative size is stored as 0, which keeps the system's size.
    layer.sendBufferBytes = sendBytes > 0 ? sendBytes : 0;
    layer.receiveBufferBytes = receiveBytes > 0 ? receiveBytes : 0;
}

int SocketsLookedAtByLastPoll() {
    net::SocketLayer& layer = net::GetSocketLayer();
    std::lock_guard<std::mutex> hold(layer.lock);
    return layer.lastPollLookedAt;
}

}  // namespace plat
