#pragma once
// Runs the same work on several "workstations" at once, each a thread with
// its own connection, and returns what any of them threw.

#include <QStringList>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ktrm::teste {

inline QStringList emEstacoesSimultaneas(int estacoes, const std::function<void(int estacao)> &trabalho)
{
    std::mutex trava;
    QStringList erros;
    std::vector<std::thread> threads;
    for (int e = 0; e < estacoes; ++e)
        threads.emplace_back([&, e] {
            try {
                trabalho(e);
            } catch (const std::exception &erro) {
                std::lock_guard<std::mutex> l(trava);
                erros << QString::fromUtf8(erro.what());
            }
        });
    for (auto &t : threads)
        t.join();
    return erros;
}

}  // namespace ktrm::teste
