// The library utilities: command pool and deque, state machine, calculator.
#include <gtest/gtest.h>

#include "client/script/Utility/Calculator.h"
#include "client/script/Utility/CommandPool.h"
#include "client/script/Utility/Deque.h"
#include "client/script/Utility/FSMState.h"
#include "client/script/Utility/StrKit.h"
#include "engine/core/Log.h"

namespace krel::test {
namespace {

struct StepCmd : Tallsheen::Command {
    StepCmd(int id, std::vector<std::string>* journal) : id(id), journal(journal) {}
    void Excute() override { journal->push_back("do" + std::to_string(id)); }
    void Undo() override { journal->push_back("undo" + std::to_string(id)); }
    std::string ToString() const override { return "step" + std::to_string(id); }
    int id;
    std::vector<std::string>* journal;
};

TEST(CommandPoolTest, BoundedUndoAndRedoThatRegisterClears) {
    std::vector<std::string> journal;
    Tallsheen::CommandPool pool(2);
    EXPECT_EQ(pool.GetNextUndoCommandInfo(), "no command");
    for (int i = 1; i <= 3; ++i) pool.Register(std::make_shared<StepCmd>(i, &journal));
    EXPECT_EQ(pool.TotalCommandCount(), 2);
    for (int i = 0; i < 3; ++i) pool.Undo();
    EXPECT_EQ(journal, (std::vector<std::string>{"undo3", "undo2"}));
    EXPECT_EQ(pool.ToString(), "this pool has 2 to redo command left and 0 to undo command left");
    EXPECT_EQ(pool.GetNextRedoCommandInfo(), "step2");
    pool.Redo();
    EXPECT_EQ(journal.back(), "do2");
    EXPECT_EQ(pool.GetNextUndoCommandInfo(), "step2");
    pool.Register(std::make_shared<StepCmd>(4, &journal));
    EXPECT_EQ(pool.ToRedoCommandCount(), 0);
    EXPECT_EQ(pool.GetNextRedoCommandInfo(), "no command");
    EXPECT_EQ(Tallsheen::Command().ToString(), "This is a command without info");
    Tallsheen::CommandPool one;
    one.Register(std::make_shared<StepCmd>(1, &journal));
    one.Register(std::make_shared<StepCmd>(2, &journal));
    EXPECT_EQ(one.TotalCommandCount(), 1);
}

TEST(DequeTest, RingKeepsOrderAcrossGrowthAndBothEnds) {
    Deque<int> d;
    EXPECT_EQ(d.Capacity(), 0);
    EXPECT_EQ(d.GetTail(), 0);
    EXPECT_THROW(d.RemoveHead(), std::out_of_range);
    try {
        d.RemoveTail();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Empty Queue");
    }
    d.AddTail(2);
    EXPECT_EQ(d.Capacity(), 4);
    d.AddHead(1);
    d.AddTail(3);
    d.AddHead(0);  // full, wrapped
    d.AddTail(4);  // grows
    std::vector<int> seen(d.begin(), d.end());
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(d.RemoveHead(), 0);
    EXPECT_EQ(d.RemoveTail(), 4);
    EXPECT_EQ(d.GetHead(), 1);
    EXPECT_EQ(d.GetTail(), 3);
    auto it = d.begin();
    d.AddTail(9);
    EXPECT_THROW(*it, std::logic_error);
    d.Clear();
    EXPECT_EQ(d.Count(), 0);
    EXPECT_THROW(Deque<int>(-1), std::invalid_argument);
}

struct Owner {};
using Mgr = FSMState::FSMManager<Owner>;
struct Journaled : FSMState::FSMState<Owner> {
    explicit Journaled(std::vector<std::string>* j) : j(j) {}
    void OnInit(Mgr&) override { j->push_back(Name() + ".init"); }
    void OnEnter(Mgr&) override { j->push_back(Name() + ".enter"); }
    void OnEnter(Mgr&, const std::vector<std::any>& args) override {
        j->push_back(Name() + ".enter" + std::to_string(args.size()));
    }
    void OnUpdate(Mgr&, float) override { j->push_back(Name() + ".update"); }
    void OnLeave(Mgr&) override { j->push_back(Name() + ".leave"); }
    void OnDestroy(Mgr&) override { j->push_back(Name() + ".destroy"); }
    virtual std::string Name() const = 0;
    std::vector<std::string>* j;
};
struct Idle : Journaled {
    using Journaled::Journaled;
    std::string Name() const override { return "idle"; }
};
struct Running : Journaled {
    using Journaled::Journaled;
    std::string Name() const override { return "run"; }
};

TEST(FSMManagerTest, StatesByTypeWithLeaveEnterAndMisuseLogged) {
    engine::ScopedLogCapture log;
    std::vector<std::string> j;
    auto idle = std::make_shared<Idle>(&j);
    auto run = std::make_shared<Running>(&j);
    Mgr fsm({idle, run, std::make_shared<Idle>(&j)});
    EXPECT_EQ(fsm.StatesCount(), 2);
    EXPECT_TRUE(log->HasPart("is already exists."));

    fsm.ChangeState(run.get());
    EXPECT_TRUE(log->Has("The current state is null , please set a State first"));
    fsm.Start(idle.get());
    fsm.Update(0.1f);
    fsm.ChangeState<Running>();
    EXPECT_EQ(fsm.CurrentState(), run.get());
    EXPECT_EQ(run->PreState, idle.get());
    std::vector<std::any> args{1, 2};
    fsm.ChangeState(typeid(Idle), &args);

    // An unregistered target leaves the current state, which stays current.
    Running stranger(&j);
    fsm.ChangeState(&stranger);
    EXPECT_EQ(fsm.CurrentState(), idle.get());
    EXPECT_EQ(fsm.GetState(&stranger), nullptr);
    EXPECT_EQ(fsm.GetState(static_cast<const std::type_info*>(nullptr)), nullptr);
    EXPECT_TRUE(log->Has("Failed to Get Type, the argument is null"));
    EXPECT_EQ(fsm.GetState(&typeid(Running)), run.get());
    fsm.RemoveState(&stranger);
    EXPECT_TRUE(log->Has("The state you want to move is not exits in the fsm"));
    fsm.Dispose();
    EXPECT_EQ(j, (std::vector<std::string>{"idle.init", "run.init", "idle.enter", "idle.update", "idle.leave",
                                           "run.enter", "run.leave", "idle.enter2", "idle.leave", "idle.leave",
                                           "idle.destroy", "run.destroy"}));
    EXPECT_EQ(fsm.StatesCount(), 0);
}

TEST(CalculatorTest, InfixToPostfix) {
    struct Case {
        const char* in;
        std::vector<std::string> out;
    };
    for (const Case& c : std::vector<Case>{
             {"-3+4*2", {"0", "3", "-", "4", "2", "*", "+"}},
             {"2^3^2", {"2", "3", "2", "^", "^"}},
             {"(1+2)*3", {"1", "2", "+", "3", "*"}},
             {"10-4-3", {"10", "4", "-", "3", "-"}},
             {"x1 + 2.5", {"x1", "2.5", "+"}},
             {"1+2)", {"1", "2", "+"}},
             {"(1+2", {"1", "2", "+"}},
         }) {
        auto q = Calculator::PreOrderToPostOrder(c.in);
        EXPECT_EQ(std::vector<std::string>(q.begin(), q.end()), c.out) << c.in;
    }
    EXPECT_DOUBLE_EQ(Calculator::Compute(7, 4, '%'), 3);
    EXPECT_DOUBLE_EQ(Calculator::Compute(2, 10, '^'), 1024);
    EXPECT_DOUBLE_EQ(Calculator::Compute(2, 10, '?'), 0);
    EXPECT_TRUE(Calculator::IsExpression("a+1.5*b"));
    EXPECT_FALSE(Calculator::IsExpression("A+1"));
    EXPECT_FALSE(Calculator::IsLeftAssoc('^'));
}

TEST(StrKitTest, SharedBuilderHasItsCapacity) {
    EXPECT_GE(StrKit::StrBuilder().capacity(), 512u);
    EXPECT_EQ(&StrKit::StrBuilder(), &StrKit::StrBuilder());
}

}  // namespace
}  // namespace krel::test
