#pragma once
// Runs the same work on several "workstations" at once, each a thread with
// its own connection, and returns what any of them threw. Every thread
// connects first and the work starts on all of them together, once all are
// connected: otherwise the first ones finish before the last ones connect
// and the "simultaneous" work runs nearly in turn.

#include "platform/db/banco.h"
#include "support/consultas.h"

#include <QStringList>
#include <QThread>
#include <atomic>
#include <functional>
#include <latch>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ktrm::teste {

inline QStringList emEstacoesSimultaneas(int estacoes, const std::function<std::unique_ptr<db::Banco>()> &conectar,
                                         const std::function<void(int estacao, db::Banco &banco)> &trabalho)
{
    std::mutex trava;
    QStringList erros;
    const auto anotar = [&](const std::exception &erro) {
        std::lock_guard<std::mutex> l(trava);
        erros << QString::fromUtf8(erro.what());
    };
    std::latch largada(estacoes);
    std::vector<std::thread> threads;
    for (int e = 0; e < estacoes; ++e)
        threads.emplace_back([&, e] {
            std::unique_ptr<db::Banco> banco;
            try {
                banco = conectar();
            } catch (const std::exception &erro) {
                anotar(erro);
                largada.count_down();
                return;
            }
            largada.arrive_and_wait();
            try {
                trabalho(e, *banco);
            } catch (const std::exception &erro) {
                anotar(erro);
            }
        });
    for (auto &t : threads)
        t.join();
    return erros;
}

// PostgreSQL: runs `trabalho` on another workstation (a thread with its own
// connection) and, once that workstation waits on a lock (up to five
// seconds), ends its connection, as a server that went away would. `banco`
// is the test's own connection. Returns what the work threw, empty if nothing.
inline QString derrubadaAoEsperar(db::Banco &banco, const std::function<std::unique_ptr<db::Banco>()> &conectar,
                                  const std::function<void(db::Banco &banco)> &trabalho)
{
    std::atomic<int> processo{0};
    QString erro;
    std::thread estacao([&] {
        try {
            auto outra = conectar();
            processo = lerValor(*outra, QStringLiteral("SELECT pg_backend_pid()")).toInt();
            trabalho(*outra);
        } catch (const std::exception &e) {
            erro = QString::fromUtf8(e.what());
        }
    });
    const auto esperando = [&] {
        return processo != 0
               && lerValor(banco, QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE pid = :p AND NOT granted"),
                           {{QStringLiteral("p"), int(processo)}})
                          .toInt()
                      > 0;
    };
    for (int i = 0; i < 500 && !esperando(); ++i)
        QThread::msleep(10);
    lerValor(banco, QStringLiteral("SELECT pg_terminate_backend(:p)"), {{QStringLiteral("p"), int(processo)}});
    estacao.join();
    return erro;
}

}  // namespace ktrm::teste
