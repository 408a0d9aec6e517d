#include "caso_de_banco.h"

#include <QtTest>

namespace ktrm::teste {

CasoDeBanco::CasoDeBanco(const QString &nome, ComSessao sessao)
    : base_(nome)
    , comSessao_(sessao == ComSessao::Sim)
{
}

void CasoDeBanco::init()
{
    KTRM_EXIGE_BASE(base_);
    // The session and the windows of the last test hold the old connection.
    s_.reset();
    banco_.reset();
    base_.limpar();
    banco_ = base_.conectar();
    if (comSessao_)
        s_ = std::make_unique<SessaoDeTeste>(*banco_);
    preparar();
}

void CasoDeBanco::cleanup()
{
    encerrar();
    if (s_)
        QVERIFY2(s_->dialogos.roteiroVazio(), "respostas roteirizadas não usadas");
}

}  // namespace ktrm::teste
