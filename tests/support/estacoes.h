#pragma once
// Runs the same work on several "workstations" at once, each a thread with
// its own connection, and returns what any of them threw. Every thread
// connects first and the work starts on all of them together, once all are
// connected: otherwise the first ones finish before the last ones connect
// and the "simultaneous" work runs nearly in turn.

#include "platform/db/banco.h"

#include <QStringList>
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

}  // namespace ktrm::teste
