-- Ends the run at once with an exit code of its own.
function Main()
    print("quitting with 3")
    KrelEngine.Application.Quit(3)
end
