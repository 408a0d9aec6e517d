#pragma once
// A proxy between a test's connection and the PostgreSQL server that cuts
// the connection right after the server got a chosen COMMIT, before the
// client hears back (tests/support/proxy_de_corte.py): the transaction is
// committed while the client sees a lost connection.

#include "platform/db/banco.h"

#include <QProcess>
#include <memory>

namespace ktrm::teste {

class ProxyDeCorte {
public:
    // After the cut every new connection is closed at once (the server seems
    // away) for `foraMs` milliseconds, or until `religar()` with ForaAteReligar.
    static constexpr int ForaAteReligar = -1;
    // Where the cut falls: after the server got the COMMIT (it commits, the
    // reply is lost) or before (the COMMIT never arrives, it rolls back).
    enum class Corte { DepoisDoCommit, AntesDoCommit };

    // Cuts the `corte`th COMMIT that goes through it.
    ProxyDeCorte(const db::ConfiguracaoBanco &servidor, int corte, int foraMs = 0,
                 Corte onde = Corte::DepoisDoCommit);
    ~ProxyDeCorte();

    bool iniciado() const { return porta_ > 0; }
    // The server's settings with the proxy in its place.
    db::ConfiguracaoBanco configuracao() const;
    // A workstation's connection through it, open, with the system's
    // catalogue, asking how a COMMIT without reply ended for `esperaMs`.
    std::unique_ptr<db::Banco> conectar(int esperaMs) const;
    // Whether it has cut (waits up to `ms` for it).
    bool cortou(int ms = 5000);
    // The server reachable again; true once the proxy says so.
    bool religar();

private:
    // Reads the proxy's lines until `linha` (up to `ms`).
    bool esperar(const QByteArray &linha, int ms);

    db::ConfiguracaoBanco servidor_;
    QProcess processo_;
    int porta_ = 0;
    bool cortou_ = false;
    bool religado_ = false;
};

}  // namespace ktrm::teste
