/*
 * Gives each failure kind its dialog title, converted to code page 437 from literals checked when
 * compiled.
 */
#include "platform/base/failures.h"

#include "platform/base/cp437.h"

namespace platform {

std::string TableError::title() const { return cp437("Erro na tabela"); }
std::string CreateError::title() const { return cp437("Erro ao criar arquivo"); }
std::string DataWidthError::title() const { return cp437("Número maior que a coluna"); }

}  // namespace platform
