#include "tools/testserver/RouteDesk.h"

namespace testserver {

void RouteDesk::OnUpload(uint8_t kind, testpeer::PacketReader& body, std::string& regular, std::string& cfd)
{
    const uint16_t number = body.U16();
    const uint16_t total = body.U16();
    const uint16_t length = body.U16();
    const testpeer::Bytes bytes = body.Raw(length);
    if (!body.Ok() || (kind != 1 && kind != 2))
        return;
    if (number == 1) {
        m_kind = kind;
        m_received.clear();
    } else if (number != m_lastBlock + 1 || kind != m_kind) {
        m_kind = 0; // out of sequence: the upload is dropped
        return;
    }
    m_lastBlock = number;
    m_received.append(bytes.begin(), bytes.end());
    if (m_received.size() > total) {
        m_kind = 0;
        return;
    }
    // The last block is the one that is not full.
    if (length < 1024 && m_received.size() == total) {
        (kind == 1 ? regular : cfd) = m_received;
        m_kind = 0;
    }
}

} // namespace testserver
