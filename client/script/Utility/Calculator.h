#pragma once
// Infix expressions to postfix order, and the binary operators on doubles.
#include <deque>
#include <map>
#include <string>

class Calculator {
public:
    static const std::map<char, int>& priorities();
    static constexpr const char* operators = "+-*/%^";

    // An unknown operator gives 0.
    static double Compute(double left, double right, char op);
    static bool IsOperator(char op);
    static bool IsLeftAssoc(char op);
    static bool IsValue(char c);
    static bool IsExpression(const std::string& text);
    static std::deque<std::string> PreOrderToPostOrder(std::string expression);
};
