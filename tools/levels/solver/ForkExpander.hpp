// ForkExpander: plays a prefix once, then each macro in a forked copy of the process, which carries the play
// state as it stands; so a prefix is not replayed for every macro.
#pragma once

#include "tools/levels/solver/Solver.hpp"

namespace levels::solver {

class ForkExpander : public Expander {
public:
    explicit ForkExpander(Simulation& simulation) : _sim(simulation) {}
    // Throws std::runtime_error when a copy cannot be made or does not report.
    std::vector<Probe> expand(const std::vector<Input>& prefix, const std::vector<Macro>& macros) override;

private:
    Simulation& _sim;
};

}  // namespace levels::solver
