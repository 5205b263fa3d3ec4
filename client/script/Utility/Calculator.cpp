/*
 * Turns an infix expression into postfix order with an operator stack, and separately applies one
 * operator to two doubles. PreOrderToPostOrder leans on the character tests and the priority
 * table; operands go straight to the output, while operators wait on the stack until a weaker one,
 * a ")" or the end releases them.
 */
#include "client/script/Utility/Calculator.h"

#include <cmath>
#include <cstring>
#include <vector>

// '#' is the bottom marker of the operator stack. Higher numbers bind tighter.
const std::map<char, int>& Calculator::priorities() {
    static const std::map<char, int> p{{'#', -1}, {'+', 0}, {'-', 0}, {'*', 1}, {'/', 1}, {'%', 1}, {'^', 2}};
    return p;
}

// '%' follows fmod, so the result takes the sign of the left value: -7 % 3 gives -1.
double Calculator::Compute(double left, double right, char op) {
    switch (op) {
        case '+': return left + right;
        case '-': return left - right;
        case '*': return left * right;
        case '/': return left / right;
        case '%': return std::fmod(left, right);
        case '^': return std::pow(left, right);
        default: return 0;
    }
}

// strchr also finds the terminator of the operator string, so '\0' has to be ruled out first.
bool Calculator::IsOperator(char op) { return op != '\0' && std::strchr(operators, op) != nullptr; }

bool Calculator::IsLeftAssoc(char op) { return op == '%' || op == '*' || op == '+' || op == '-' || op == '/'; }

bool Calculator::IsValue(char c) { return c == '.' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); }

// Empty text passes.
bool Calculator::IsExpression(const std::string& text) {
    for (char c : text)
        if (!IsOperator(c) && !IsValue(c)) return false;
    return true;
}

std::deque<std::string> Calculator::PreOrderToPostOrder(std::string expression) {
    std::deque<std::string> output;
    std::vector<char> stack{'#'};
    // A leading minus becomes a subtraction from zero: "-5+2" is read as "0-5+2" and gives 0 5 - 2
    // +.
    if (!expression.empty() && expression[0] == '-') expression.insert(expression.begin(), '0');
    const auto& prio = priorities();
    for (size_t i = 0; i < expression.size();) {
        char c = expression[i];
        if (c == '(') {
            stack.push_back(c);
            ++i;
        } else if (c == ')') {
            // An unmatched ")" stops at the bottom marker.
            while (stack.back() != '(' && stack.back() != '#') {
                output.emplace_back(1, stack.back());
                stack.pop_back();
            }
            if (stack.back() == '(') stack.pop_back();
            ++i;
        } else if (IsValue(c)) {
            size_t j = i;
            while (j < expression.size() && IsValue(expression[j])) ++j;
            output.push_back(expression.substr(i, j - i));
            i = j;
        } else if (IsOperator(c)) {
            const int own = prio.at(c);
            while (stack.back() != '(' && stack.back() != '#') {
                const int top = prio.at(stack.back());
                // Equal priority pops for left-associative operators but not for '^': "8-3-2"
                // gives 8 3 - 2 -, while "2^3^2" gives 2 3 2 ^ ^.
                if (IsLeftAssoc(c) ? top < own : top <= own) break;
                output.emplace_back(1, stack.back());
                stack.pop_back();
            }
            stack.push_back(c);
            ++i;
        } else {
            ++i;
        }
    }
    while (stack.size() > 1) {
        // An unmatched "(" is dropped like the marker.
        if (stack.back() != '(') output.emplace_back(1, stack.back());
        stack.pop_back();
    }
    return output;
}
