/*
 * Runs tests/support/proxy_de_corte.py as a child process and reads its output to learn when it
 * cut the connection and when it accepts clients again. The constructor turns its options into
 * arguments and keeps the port the script prints. configuracao and conectar lead a client to that
 * port, while cortou and religar both wait through esperar, which keeps what it has read in two
 * flags.
 */
#include "proxy_de_corte.h"
#include "servidor_python.h"
#include "shell/tabelas.h"

#include <QDeadlineTimer>

namespace ktrm::teste {

ProxyDeCorte::ProxyDeCorte(const db::ConfiguracaoBanco &servidor, int corte, int foraMs, Corte onde)
    : servidor_(servidor)
{
    QStringList argumentos{QStringLiteral(KTRM_TESTS_SUPPORT_DIR "/proxy_de_corte.py"),
                           servidor.servidor.isEmpty() ? QStringLiteral("127.0.0.1") : servidor.servidor,
                           QString::number(servidor.porta), QStringLiteral("--corte"), QString::number(corte)};
    // Zero adds no option here. Positive milliseconds become seconds, so 1500 is passed as 1.5.
    if (foraMs == ForaAteReligar)
        argumentos << QStringLiteral("--recusar");
    else if (foraMs > 0)
        argumentos << QStringLiteral("--recusar-por") << QString::number(foraMs / 1000.0);
    if (onde == Corte::AntesDoCommit)
        argumentos << QStringLiteral("--antes");
    porta_ = iniciarServidorPython(processo_, argumentos);
}

ProxyDeCorte::~ProxyDeCorte()
{
    pararServidorPython(processo_);
}

db::ConfiguracaoBanco ProxyDeCorte::configuracao() const
{
    db::ConfiguracaoBanco c = servidor_;
    c.servidor = QStringLiteral("127.0.0.1");
    c.porta = porta_;
    return c;
}

std::unique_ptr<db::Banco> ProxyDeCorte::conectar(int esperaMs) const
{
    db::ConfiguracaoBanco c = configuracao();
    c.esperaPelaConfirmacaoMs = esperaMs;
    auto banco = std::make_unique<db::Banco>(c);
    banco->abrir();
    banco->definirCatalogo(&catalogoDoSistema());
    return banco;
}

bool ProxyDeCorte::esperar(const QByteArray &linha, int ms)
{
    QDeadlineTimer limite(ms);
    for (;;) {
        while (processo_.canReadLine()) {
            const QByteArray lida = processo_.readLine().trimmed();
            // Both flags are updated whatever line is awaited, so a "cortada" read while religar
            // waits still answers a later cortou.
            cortou_ = cortou_ || lida == "cortada";
            religado_ = religado_ || lida == "religado";
        }
        // Tested after the buffered lines are drained, so the last words of a process that has
        // ended still count.
        if ((linha == "cortada" ? cortou_ : religado_) || limite.hasExpired()
            || processo_.state() != QProcess::Running)
            return linha == "cortada" ? cortou_ : religado_;
        processo_.waitForReadyRead(50);
    }
}

bool ProxyDeCorte::cortou(int ms)
{
    return esperar("cortada", ms);
}

bool ProxyDeCorte::religar()
{
    processo_.write("religar\n");
    processo_.waitForBytesWritten(5000);
    return esperar("religado", 5000);
}

}  // namespace ktrm::teste
