-- Entry script of the sample deployment.
function Main()
    print("sample Main")
end
