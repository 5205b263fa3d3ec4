-- Entry script of the sample deployment.
function Main()
    print("sample Main")
    KrelEngine.Application.Quit(0)
end
