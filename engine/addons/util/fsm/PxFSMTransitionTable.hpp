// PxFSMTransitionTable: the ordered rows (origin class, target class, condition) that tell a state machine
// which state class should be current, with a start class and lazy removal.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/util/PxClass.hpp"

namespace pxe::addons::util::fsm {

// One row. A row without an origin is global: it leaves any state. Conditions compare as functions, so
// they are plain functions of the owner (static members or lambdas without captures); the owner may be
// absent when a machine has none.
template <class Owner>
class Transition {
public:
    using Condition = bool (*)(Owner*);

    // A row without a condition never fires.
    bool evaluate(Owner* owner) const { return condition != nullptr && condition(owner); }

    const pxe::util::PxClass* from = nullptr;
    const pxe::util::PxClass* to = nullptr;
    Condition condition = nullptr;
    // Marked for removal: a later poll takes the row out once the machine is not in its origin.
    bool remove = false;
};

// Rows are tried in insertion order, global rows in their place among the others; the first one that leaves
// the current class and whose condition holds gives the answer.
template <class Owner>
class PxFSMTransitionTable {
public:
    using Class = const pxe::util::PxClass*;
    using Row = Transition<Owner>;
    using Condition = typename Row::Condition;

    // The class answered while the machine has none yet; null clears it.
    PxFSMTransitionTable& start(Class with) {
        _startState = with;
        return *this;
    }

    // Refused (silently) when an unmarked row matches the three arguments (see matches).
    PxFSMTransitionTable& add(Class from, Class to, Condition condition) {
        if (!hasTransition(from, to, condition)) addRow(from, to, condition);
        return *this;
    }
    PxFSMTransitionTable& addGlobal(Class to, Condition condition) { return add(nullptr, to, condition); }

    // Appends the row unless this very row is already in the table.
    void addTransition(const std::shared_ptr<Row>& transition) {
        if (!transition || std::find(_table.begin(), _table.end(), transition) != _table.end()) return;
        _table.push_back(transition);
    }

    // The start class while there is no current class (and nothing else is done then); otherwise the target
    // of the first row that fires, or the current class. Marked rows leaving the current class still fire.
    Class poll(Class current, Owner* owner) {
        if (!current && _startState) return _startState;
        if (_garbagecollect) collectGarbage(current);
        // By index, re-reading the size: a condition may append rows.
        for (std::size_t i = 0; i < _table.size(); ++i) {
            const std::shared_ptr<Row> row = _table[i];
            if (row->from != current && row->from) continue;
            if (row->evaluate(owner)) return row->to;
        }
        return current;
    }

    bool hasTransition(Class from = nullptr, Class to = nullptr, Condition condition = nullptr) const {
        for (const auto& row : _table)
            if (!row->remove && matches(*row, from, to, condition)) return true;
        return false;
    }

    // Marks every matching row; nothing leaves the list before a later poll.
    void remove(Class from = nullptr, Class to = nullptr, Condition condition = nullptr) {
        for (const auto& row : _table) {
            if (!matches(*row, from, to, condition)) continue;
            row->remove = true;
            _garbagecollect = true;
        }
    }

    // Rows into target get copies into replacement, rows out of target copies out of replacement, appended
    // at the end; the old rows are marked. A replacement equal to the target would append without end and
    // is ignored.
    void replace(Class target, Class replacement) {
        if (target == replacement) return;
        for (std::size_t i = 0; i < _table.size(); ++i) {
            const std::shared_ptr<Row> row = _table[i];
            if (row->to == target) {
                row->remove = true;
                add(row->from, replacement, row->condition);
                _garbagecollect = true;
            }
            if (row->from == target) {
                row->remove = true;
                add(replacement, row->to, row->condition);
                _garbagecollect = true;
            }
        }
    }

    std::vector<std::shared_ptr<Row>> _table;
    Class _startState = nullptr;
    bool _garbagecollect = false;

private:
    void addRow(Class from, Class to, Condition condition) {
        const auto row = std::make_shared<Row>();
        row->from = from;
        row->to = to;
        row->condition = condition;
        _table.push_back(row);
    }

    // Which fields are compared depends on which arguments are given: with a condition, the target and the
    // condition (and the origin only when given); without one, the origin (an absent one matching only
    // global rows) and, when given, the target. A compared absent argument matches only an absent field.
    static bool matches(const Row& row, Class from, Class to, Condition condition) {
        if (condition) return row.to == to && row.condition == condition && (!from || row.from == from);
        return row.from == from && (!to || row.to == to);
    }

    // Marked rows out of the current class stay (and keep firing) until the machine has left it.
    void collectGarbage(Class current) {
        _garbagecollect = false;
        std::vector<std::shared_ptr<Row>> collected;
        for (const auto& row : _table) {
            if (!row->remove) continue;
            if (row->from != current)
                collected.push_back(row);
            else
                _garbagecollect = true;
        }
        for (const auto& row : collected) {
            const auto at = std::find(_table.begin(), _table.end(), row);
            if (at != _table.end()) _table.erase(at);
        }
    }
};

}  // namespace pxe::addons::util::fsm
