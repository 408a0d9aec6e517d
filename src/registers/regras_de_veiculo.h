#pragma once
// The vehicle register: a plate typed by the operator, the driver and the
// owner, and the autofill of both from another vehicle of the same person.

#include "shell/cadastro.h"

namespace ktrm {

// Vehicles by plate; a vehicle on a delivery list is never deleted.
DescricaoDeCadastro cadastroDeVeiculos();

// A plate as stored: upper case, the dash between letters and digits even
// when the operator left it out ("abc1234" is "ABC-1234").
QString PlacaComTraco(const QString &placa);

// Leaving the driver's CPF (DBEdit7) of a vehicle being typed: copies the
// driver's data of the most recently registered other vehicle with that
// CPF. Returns whether the CPF is right; the data is copied either way.
bool PreencherMotorista(Cadastro &veiculos);
// Leaving the owner's CNPJ or CPF (DBEdit14): the same for the owner.
bool PreencherProprietario(Cadastro &veiculos);

}  // namespace ktrm
